// The keyboard as an SVG picture, from the places of the keyboard screen: a
// screen column is kColumnPixels wide, a key row kRowPixels high.
#include <stdio.h>

#include "pictures.h"
#include "statistics/key_places.h"
#include "statistics/key_shades.h"

namespace zuv {

namespace {

const int kMargin = 12;
const int kColumnPixels = 12;
const int kRowPixels = 52;
const int kKeyGap = 4;
const int kFunctionRowGap = 12;  // the blank below the function keys
const int kKeyboardBottom = kMargin + kFunctionRowGap + kKeyRows * kRowPixels - kKeyGap;
const int kWidth = kMargin + (kKeyboardLastColumn + 1) * kColumnPixels - kKeyGap + kMargin;
const int kTotalsBaseline = kKeyboardBottom + 30;
const int kLegendTop = kKeyboardBottom + 46;
const int kHeight = kLegendTop + 16 + kMargin;
const char kFont[] = "DejaVu Sans, Verdana, sans-serif";

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

std::string Number(int value) { return std::to_string(value); }

// "1 d 02 h 05 min", "2 h 05 min", "5 min".
std::string ElapsedWords(uint32_t seconds)
{
    uint32_t minutes = seconds / 60, hours = minutes / 60, days = hours / 24;
    char text[64];
    if (days != 0)
        snprintf(text, sizeof text, "%u d %02u h %02u min", days, hours % 24, minutes % 60);
    else if (hours != 0)
        snprintf(text, sizeof text, "%u h %02u min", hours, minutes % 60);
    else
        snprintf(text, sizeof text, "%u min", minutes);
    return text;
}

std::string TenthsText(uint32_t tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

std::string Key(const KeyPlace& place, uint32_t count, uint32_t most)
{
    const KeyShade& shade = kKeyShades[ShadeStep(count, most)];
    int x = kMargin + place.column * kColumnPixels;
    int y = kMargin + place.row * kRowPixels + (place.row == 0 ? 0 : kFunctionRowGap);
    int width = (place.width + 1) * kColumnPixels - kKeyGap;
    int height = place.height * kRowPixels - kKeyGap;
    std::string counted = std::to_string(count);
    std::string key = "<g id=\"key-" + Number(place.scan) + "\">";
    key += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) + "\" height=\"" +
           Number(height) + "\" rx=\"4\" fill=\"" + shade.fill + "\" stroke=\"#404040\"/>";
    key += "<text x=\"" + Number(x + 5) + "\" y=\"" + Number(y + 16) + "\" font-size=\"13\" fill=\"" + shade.ink +
           "\">" + Escaped(place.label) + "</text>";
    // A count too long for its key is pressed together to fit.
    int room = width - 10;
    std::string fit = static_cast<int>(counted.size()) * 7 > room
                          ? " textLength=\"" + Number(room) + "\" lengthAdjust=\"spacingAndGlyphs\""
                          : "";
    key += "<text x=\"" + Number(x + width - 5) + "\" y=\"" + Number(y + height - 8) +
           "\" font-size=\"12\" text-anchor=\"end\" fill=\"" + shade.ink + "\"" + fit + ">" + counted + "</text>";
    return key + "</g>\n";
}

std::string Legend(const KeyboardCounts& counts, uint32_t most)
{
    std::string legend = "<text x=\"" + Number(kMargin) + "\" y=\"" + Number(kLegendTop + 12) +
                         "\" font-size=\"13\">Share of the presses:</text>\n";
    int x = kMargin + 150;
    int steps = counts.total == 0 ? 1 : kShadeSteps;
    for (int step = 0; step < steps; ++step) {
        std::string meaning = step == 0 ? (counts.total == 0 ? "nothing pressed" : "none")
                                        : "up to " + TenthsText(ShadeStepEndTenths(static_cast<uint8_t>(step), most,
                                                                                   counts.total)) + "%";
        legend += "<rect x=\"" + Number(x) + "\" y=\"" + Number(kLegendTop) + "\" width=\"24\" height=\"16\" fill=\"" +
                  kKeyShades[step].fill + "\" stroke=\"#404040\"/>";
        legend += "<text x=\"" + Number(x + 30) + "\" y=\"" + Number(kLegendTop + 12) + "\" font-size=\"13\">" +
                  meaning + "</text>\n";
        x += 150;
    }
    return legend;
}

}  // namespace

std::string KeyboardSvg(const KeyboardCounts& counts)
{
    uint32_t most = MostPresses(counts);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(kWidth) + "\" height=\"" + Number(kHeight) +
           "\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(kHeight) + "\" font-family=\"" + kFont + "\">\n";
    svg += "<title>ZUV key statistics</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (const KeyPlace& place : kKeyPlaces) svg += Key(place, counts.presses[place.scan], most);
    std::string totals = std::to_string(counts.total) + " presses, " + std::to_string(counts.perMinute) +
                         " a minute, counted for " + ElapsedWords(counts.elapsedSeconds) + " since " +
                         UtcText(counts.startSeconds);
    if (counts.countLimit != 0) totals += " (each count stops at " + std::to_string(counts.countLimit) + ")";
    svg += "<text x=\"" + Number(kMargin) + "\" y=\"" + Number(kTotalsBaseline) + "\" font-size=\"15\">" +
           Escaped(totals) + "</text>\n";
    svg += Legend(counts, most);
    return svg + "</svg>\n";
}

}  // namespace zuv
