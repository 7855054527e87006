#include <time.h>

#include "pictures.h"
#include "statistics/key_places.h"

namespace zuv {

namespace {

// The labels are ASCII; a backslash and a quote need escaping.
std::string JsonString(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '\\' || *c == '"') out += '\\';
        out += *c;
    }
    return out + "\"";
}

}  // namespace

std::string UtcText(uint64_t seconds)
{
    time_t when = static_cast<time_t>(seconds);
    struct tm parts;
    char text[32];
    if (gmtime_r(&when, &parts) == nullptr || strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0)
        return "1970-01-01T00:00:00Z";
    return text;
}

std::string CountsJson(const KeyboardCounts& counts)
{
    std::string json = "{\n";
    json += "  \"start\": \"" + UtcText(counts.startSeconds) + "\",\n";
    json += "  \"read\": \"" + UtcText(counts.readSeconds) + "\",\n";
    json += "  \"elapsed_seconds\": " + std::to_string(counts.elapsedSeconds) + ",\n";
    json += "  \"total\": " + std::to_string(counts.total) + ",\n";
    json += "  \"per_minute\": " + std::to_string(counts.perMinute) + ",\n";
    json += "  \"count_limit\": " + (counts.countLimit == 0 ? std::string("null") : std::to_string(counts.countLimit)) +
            ",\n";
    json += "  \"keys\": [\n";
    for (int scan = kFirstScanCode; scan <= kLastScanCode; ++scan) {
        const KeyPlace* place = KeyPlaceOf(static_cast<uint8_t>(scan));
        json += "    {\"code\": " + std::to_string(scan) +
                ", \"label\": " + (place == nullptr ? std::string("null") : JsonString(place->label)) +
                ", \"count\": " + std::to_string(counts.presses[scan]) + "}";
        json += scan == kLastScanCode ? "\n" : ",\n";
    }
    return json + "  ]\n}\n";
}

}  // namespace zuv
