// A line of a screen text as snapshots write it, read by cells: a cell that is no character of
// the font is "░", three bytes in UTF-8 but one cell, so columns count as on the screen.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

class CellLine {
public:
    explicit CellLine(std::string text) : text_(std::move(text)) {
        for (std::size_t i = 0; i < text_.size(); ++i)
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) starts_.push_back(i);
    }
    // Cells from..from + count - 1 (from 0), as std::string::substr counts characters.
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        if (from >= starts_.size()) return "";
        const std::size_t end = count >= starts_.size() - from ? starts_.size() : from + count;
        const std::size_t last = end == starts_.size() ? text_.size() : starts_[end];
        return text_.substr(starts_[from], last - starts_[from]);
    }
    std::size_t size() const { return starts_.size(); }  // in cells
    const std::string& text() const { return text_; }
    friend bool operator==(const CellLine& a, const CellLine& b) { return a.text_ == b.text_; }
    friend bool operator==(const CellLine& a, std::string_view b) { return a.text_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const CellLine& l) { return out << l.text_; }

private:
    std::string text_;
    std::vector<std::size_t> starts_;  // the byte where each cell starts
};

// Line `row` (from 1) of a screen text, without its line end; empty past the last line.
inline CellLine cellLine(const std::string& text, int row) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) {
        start = text.find('\n', start);
        if (start == std::string::npos) return CellLine("");
        ++start;
    }
    const std::size_t end = text.find('\n', start);
    return CellLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

}  // namespace harness
