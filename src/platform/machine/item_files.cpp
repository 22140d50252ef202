// Item files: texts and numbers separated by commas and line ends, read and written whole.
#include <string>
#include <string_view>

#include "platform/console_state.h"
#include "platform/machine/file_system.h"

namespace con {

namespace {

constexpr char END_OF_FILE = 0x1A;  // Ctrl-Z: nothing after it is read

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

void checkMode(const ItemFile& file, FileMode mode) {
    if (!file.open || file.mode != mode) throw ConsoleError(BAD_FILE_MODE, file.name);
}

void skipBlanks(ItemFile& f) {
    while (f.position < f.data.size() && isBlank(f.data[f.position])) ++f.position;
}

// CR LF, a lone CR or a lone LF.
void skipLineEnd(ItemFile& f) {
    if (f.position < f.data.size() && f.data[f.position] == '\r')
        ++f.position;
    else if (f.position < f.data.size() && f.data[f.position] == '\n') {
        ++f.position;
        return;
    }
    if (f.position < f.data.size() && f.data[f.position] == '\n') ++f.position;
}

// After a quoted text or a number: blanks, then one comma or line end is its separator.
void skipSeparator(ItemFile& f) {
    skipBlanks(f);
    if (f.position >= f.data.size()) return;
    if (f.data[f.position] == ',')
        ++f.position;
    else if (isLineEnd(f.data[f.position]))
        skipLineEnd(f);
}

void startItem(ItemFile& f) {
    if (f.position >= f.data.size()) throw ConsoleError(INPUT_PAST_END, f.name);
    skipBlanks(f);
}

// Items longer than 255 characters keep the first 255; the rest of the item is dropped.
constexpr std::size_t MAX_ITEM = 255;
std::string cut(std::string_view text) { return std::string(text.substr(0, MAX_ITEM)); }

}  // namespace

ItemFile openItemFile(std::string_view name, FileMode mode) {
    ItemFile file;
    file.name = std::string(name);
    file.mode = mode;
    if (mode == FileMode::Input) {
        file.data = io::readWholeFile(name);
        std::size_t end = file.data.find(END_OF_FILE);
        if (end != std::string::npos) file.data.resize(end);
    } else {
        io::resolveFileName(currentConsole(), name);  // a bad name or drive fails at the open
    }
    file.open = true;
    return file;
}

std::string readItem(ItemFile& f) {
    checkMode(f, FileMode::Input);
    startItem(f);
    const std::string& d = f.data;
    std::size_t start = f.position;
    if (f.position < d.size() && d[f.position] == '"') {
        // A quoted text ends at its closing quote; an unclosed one at the line end.
        start = ++f.position;
        while (f.position < d.size() && d[f.position] != '"' && !isLineEnd(d[f.position]))
            ++f.position;
        std::string text = cut(std::string_view(d).substr(start, f.position - start));
        if (f.position < d.size() && d[f.position] == '"') ++f.position;
        skipSeparator(f);
        return text;
    }
    while (f.position < d.size() && d[f.position] != ',' && !isLineEnd(d[f.position])) ++f.position;
    std::string text = cut(std::string_view(d).substr(start, f.position - start));
    if (f.position < d.size()) {
        if (d[f.position] == ',')
            ++f.position;
        else
            skipLineEnd(f);
    }
    return text;
}

float readNumberItem(ItemFile& f) {
    checkMode(f, FileMode::Input);
    startItem(f);
    const std::string& d = f.data;
    std::size_t start = f.position;
    while (f.position < d.size() && !isBlank(d[f.position]) && d[f.position] != ',' &&
           !isLineEnd(d[f.position]))
        ++f.position;
    std::string text = cut(std::string_view(d).substr(start, f.position - start));
    skipSeparator(f);
    return textValue(text);
}

void writeText(ItemFile& f, std::string_view text) {
    checkMode(f, FileMode::Output);
    f.data += text;
}

void writeNumber(ItemFile& f, float value) {
    checkMode(f, FileMode::Output);
    f.data += numberText(value);
    f.data += ' ';
}

void writeLineEnd(ItemFile& f) {
    checkMode(f, FileMode::Output);
    f.data += "\r\n";
}

// No Ctrl-Z is written after the last line end.
void closeItemFile(ItemFile& f) {
    if (!f.open) return;
    f.open = false;
    if (f.mode == FileMode::Output) io::replaceWholeFile(f.name, f.data);
}

}  // namespace con
