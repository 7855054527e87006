/*
 * Makes one open file's extended attributes match another's. CopyAttributes lists the names on
 * both files, removes from the target those the source lacks, then copies the source's values one
 * by one. The first error ends the work, and what was changed by then stays changed.
 */
#include "file_attributes.h"

#include <errno.h>
#include <string.h>
#include <sys/xattr.h>

#include <string>

#include "file_faults.h"
#include "file_transfer.h"

namespace {

// The names of fd's attributes, each ending in NUL; none where the file
// system keeps no attributes.
uint16_t AttributeNames(int fd, std::string* names)
{
    names->clear();
    for (;;) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? 0 : Errno();
        names->resize(static_cast<size_t>(size));
        // A second call with size 0 would only ask for the length again, so an empty list ends
        // here.
        if (size == 0) return 0;
        size = flistxattr(fd, &(*names)[0], names->size());
        if (size >= 0) {
            names->resize(static_cast<size_t>(size));
            return 0;
        }
        if (errno != ERANGE) return Errno();  // ERANGE: one was added meanwhile
    }
}

uint16_t AttributeValue(int fd, const char* name, std::string* value)
{
    for (;;) {
        ssize_t size = fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return Errno();
        value->resize(static_cast<size_t>(size));
        if (size == 0) return 0;
        size = fgetxattr(fd, name, &(*value)[0], value->size());
        if (size >= 0) {
            value->resize(static_cast<size_t>(size));
            return 0;
        }
        // As with the names, a value that grew between the two calls is measured and read again.
        if (errno != ERANGE) return Errno();
    }
}

bool Listed(const std::string& names, const char* name)
{
    // Each step passes a name and its NUL: for the names ab and c, at goes 0, 3, 5 and stops.
    for (size_t at = 0; at < names.size(); at += strlen(names.c_str() + at) + 1)
        if (strcmp(names.c_str() + at, name) == 0) return true;
    return false;
}

}  // namespace

uint16_t CopyAttributes(int from, int to)
{
    uint16_t fault = FileFault(FileOperation::Attributes);
    if (fault != 0) return fault;
    std::string wanted, present;
    uint16_t error = AttributeNames(from, &wanted);
    if (error == 0) error = AttributeNames(to, &present);
    for (size_t at = 0; error == 0 && at < present.size(); at += strlen(present.c_str() + at) + 1) {
        const char* name = present.c_str() + at;
        if (!Listed(wanted, name) && fremovexattr(to, name) != 0) error = Errno();
    }
    for (size_t at = 0; error == 0 && at < wanted.size(); at += strlen(wanted.c_str() + at) + 1) {
        const char* name = wanted.c_str() + at;
        std::string value, had;
        error = AttributeValue(from, name, &value);
        // One the new file has already (a security label) is left alone.
        if (error == 0 && Listed(present, name) && AttributeValue(to, name, &had) == 0 && had == value) continue;
        // Flags of 0 create the attribute or replace its value, so a differing one is overwritten.
        if (error == 0 && fsetxattr(to, name, value.data(), value.size(), 0) != 0) error = Errno();
    }
    return error;
}
