// The command line on the terminal machine. Without a word, the editor works
// on ZUV.KBD in the current folder as on DOS, or, when there is none, on the
// user's own layout, made from the installed default the first time (the one
// line that says so goes to standard error before the screen starts).
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "../platform.h"
#include "../posix/layout_location.h"
#include "../posix/command_words.h"
#include "typed_names.h"

namespace {

bool UserLayoutLooked;
std::string UserLayout;
char* UserLayoutWord[1];

// The user's layout, made when it is not there yet.
void MakeWhenMissing(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) return;
    std::string from = InstalledLayoutPath();
    std::string failure = MakeUserLayout(path, from);
    if (failure.empty())
        fprintf(stderr, "%s: your layout is %s, made now from %s\n", program_invocation_short_name, path.c_str(),
                from.c_str());
    else
        fprintf(stderr, "%s: cannot make your layout %s: %s\n", program_invocation_short_name, path.c_str(),
                failure.c_str());
}

}  // namespace

uint8_t CommandWordCount()
{
    if (GivenWordCount() != 0 || UserLayoutLooked) return GivenWordCount();
    UserLayoutLooked = true;
    std::string path = LayoutWhenNoneNamed();
    if (path == kLayoutInCurrentFolder) return 0;
    MakeWhenMissing(path);
    UserLayout = path;
    UserLayoutWord[0] = &UserLayout[0];
    SetCommandWords(1, UserLayoutWord);
    return GivenWordCount();
}

uint8_t CommandWordShown(uint8_t index, uint8_t* text)
{
    return PutShownWord(CodePageName(CommandWordBytes(index)), text);
}
