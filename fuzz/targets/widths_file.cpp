// The column-widths file: any bytes read without fault as records of UTF-8 text; the records
// read, written back line by line and read again are the same; saving a record keeps the
// other keys' records as they were read, in order, puts the saved one last and leaves no
// auxiliary file; each width the list window takes from a record, written as the window
// saves it, reads back as the same width (within the 15 digits the text keeps; a width at the
// Currency's limit may overflow instead).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clientlib/utility_services.h"
#include "lookup/widths_file.h"
#include "platform/text/regional.h"
#include "platform/text/runtime_error.h"
#include "platform/text/strings.h"
#include "support/fuzz_check.h"

using fuzzsupport::Require;

namespace {

// The largest whole number of 15 digits a Currency holds: above it, a width written with the
// 15 digits the text keeps may round past the Currency's limit and overflow when read back.
constexpr double kLargestWrittenWidth = 922337203685477.0;

bool Same(const std::vector<lookup::WidthsRecord>& a, const std::vector<lookup::WidthsRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].widths != b[i].widths) return false;
    return true;
}

std::string Shown(const std::vector<lookup::WidthsRecord>& records) {
    std::string out;
    for (const auto& r : records) out += "[" + fuzzsupport::Escaped(lookup::WidthsLine(r)) + "]";
    return out;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The widths the list window takes from a record: each text before a "|" as a number, as
// many as there are bars; a text that overflows ends the reading.
std::vector<double> WindowWidths(const std::string& widths) {
    const clientlib::UtilityServices utils;
    std::vector<double> out;
    std::string rest = widths;
    try {
        for (std::size_t bar = rest.find('|'); bar != std::string::npos; bar = rest.find('|')) {
            out.push_back(utils.TextToNumber(rest.substr(0, bar)).ToDouble());
            rest.erase(0, bar + 1);
        }
    } catch (const text::RuntimeError&) {
    }
    return out;
}

void CheckWidths(const std::string& widthsText, std::string_view input) {
    const std::vector<double> widths = WindowWidths(widthsText);
    const std::string saved = lookup::WidthsText(widths);
    const std::vector<double> back = WindowWidths(saved);
    Require(back.size() == widths.size() || std::fabs(widths[back.size()]) > kLargestWrittenWidth,
            "saved widths " + saved + " read back as " + std::to_string(back.size()) +
                " widths instead of " + std::to_string(widths.size()),
            input);
    for (std::size_t i = 0; i < back.size(); ++i) {
        Require(std::fabs(back[i] - widths[i]) <= std::fabs(widths[i]) * 1e-14,
                "width " + text::NumberToText(widths[i]) + " saved as " + saved +
                    " reads back as " + text::NumberToText(back[i]),
                input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string& folder = fuzzsupport::ScratchFolder();
    const std::string path = (std::filesystem::path(folder) / lookup::kWidthsFile).string();
    WriteBytes(path, input);

    const std::vector<lookup::WidthsRecord> read = lookup::ReadWidthsFile(path);
    std::size_t lines = 0;
    for (const char c : input) lines += c == '\n';
    Require(read.size() <= lines + 1, "more records than lines", input);
    for (const auto& r : read) {
        Require(text::IsValidUtf8(r.key) && text::IsValidUtf8(r.widths), "record is not UTF-8",
                input);
        Require(r.key.find('\n') == std::string::npos && r.widths.find('\n') == std::string::npos,
                "record holds a line end", input);
        CheckWidths(r.widths, input);
    }

    // Written back as the save writes the records it keeps, they read the same.
    std::string written;
    for (const auto& r : read) written += lookup::WidthsLine(r) + "\r\n";
    WriteBytes(path, text::Utf8ToCp1252(written));
    const std::vector<lookup::WidthsRecord> again = lookup::ReadWidthsFile(path);
    Require(Same(again, read),
            "records changed when written back: " + Shown(read) + " became " + Shown(again), input);

    // Saving the first record's key (or a new one) replaces its records and keeps the rest.
    WriteBytes(path, input);
    lookup::WidthsRecord own{read.empty() ? "TABLA" : read.front().key, ""};
    own.widths = lookup::WidthsText(read.empty() ? std::vector<double>{1440, 2895.5}
                                                 : WindowWidths(read.front().widths));
    lookup::SaveWidthsRecord(folder, own);
    std::vector<lookup::WidthsRecord> expected;
    for (const auto& r : read)
        if (!text::EqualsNoCase(r.key, own.key)) expected.push_back(r);
    expected.push_back(own);
    const std::vector<lookup::WidthsRecord> saved = lookup::ReadWidthsFile(path);
    Require(Same(saved, expected), "save gave " + Shown(saved) + " instead of " + Shown(expected),
            input);
    Require(!std::filesystem::exists(std::filesystem::path(folder) / lookup::kWidthsAuxFile),
            "auxiliary file left behind", input);
    return 0;
}
