/*
 * Writes a PDF file in one pass. TPdfObjects puts the header at construction and records each
 * object's byte offset as Write or WriteStream emits it. Finish then lists those offsets in the
 * cross-reference table. Numbers come from Reserve before the bodies that use them, and Finish
 * needs every reserved number written. Streams are deflated through one zlib state kept for the
 * writer's life, and the free functions format strings and numbers for object bodies and content
 * streams.
 */
#include "report/pdf_objects.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text/encoding.h"

namespace tw {
namespace {

// Content streams of the report are long runs of similar text operators; the fastest level
// already takes most of what deflate can get out of them.
constexpr int kDeflateLevel = Z_BEST_SPEED;

}  // namespace

// Only a state that deflateInit set up is released.
TPdfObjects::~TPdfObjects() {
    if (deflating_) deflateEnd(&stream_);
}

TPdfObjects::TPdfObjects(QIODevice& out) : out_(out) {
    // The binary comment marks the file as binary for programs that guess.
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void TPdfObjects::Put(std::string_view bytes) {
    if (!ok_) return;
    if (out_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        ok_ = false;
        return;
    }
    written_ += static_cast<qint64>(bytes.size());
}

// Numbers start at 1, being the vector size after the push; entry 0 of the table is the free-list
// head that Finish writes.
int TPdfObjects::Reserve() {
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size());
}

void TPdfObjects::Write(int number, std::string_view body) {
    // written_ counts every byte put so far, header included, so it is the object's offset from
    // the file's start.
    offsets_[static_cast<size_t>(number - 1)] = written_;
    Put(std::to_string(number) + " 0 obj\n");
    Put(body);
    Put("\nendobj\n");
}

void TPdfObjects::WriteStream(int number, std::string_view data, std::string_view dictionary) {
    // One deflate state for all streams: setting it up anew for every page costs more than the
    // small pages' compression.
    if (!deflating_) {
        if (deflateInit(&stream_, kDeflateLevel) != Z_OK) {
            ok_ = false;
            return;
        }
        deflating_ = true;
    } else if (deflateReset(&stream_) != Z_OK) {
        ok_ = false;
        return;
    }
    // With deflateBound bytes of room, one deflate call with Z_FINISH completes the stream; the
    // buffer only grows and is reused.
    const uLong bound = deflateBound(&stream_, static_cast<uLong>(data.size()));
    if (deflated_.size() < bound) deflated_.resize(bound);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    stream_.next_out = reinterpret_cast<Bytef*>(deflated_.data());
    stream_.avail_out = static_cast<uInt>(deflated_.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
        ok_ = false;
        return;
    }
    // After deflateReset, total_out counts this stream's bytes only.
    const size_t size = stream_.total_out;
    offsets_[static_cast<size_t>(number - 1)] = written_;
    Put(std::to_string(number) + " 0 obj\n<< /Length " + std::to_string(size) + " /Filter /FlateDecode ");
    Put(dictionary);
    Put(" >>\nstream\n");
    Put(std::string_view(deflated_.data(), size));
    Put("\nendstream\nendobj\n");
}

bool TPdfObjects::Finish(int root, int info) {
    const qint64 xref = written_;
    // Entry 0 heads the free list with generation 65535; the others follow by object number, 20
    // bytes each.
    std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (qint64 offset : offsets_) {
        // A reserved number never written has no offset, and then no table is written.
        if (offset < 0) return false;
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        table += line;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    Put(table);
    return ok_;
}

std::string PdfTextString(const std::string& text) {
    // Control characters and non-ASCII bytes force the hex form; otherwise only parentheses and
    // backslash are escaped, so "a(b" becomes "(a\(b)".
    bool plain = true;
    for (unsigned char c : text)
        if (c >= 0x80 || c < 0x20) plain = false;
    if (plain) {
        std::string out = "(";
        for (char c : text) {
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    std::string out = "<FEFF";
    char hex[8];
    // Invalid UTF-8 becomes a single "?". Code points above U+FFFF become surrogate pairs: U+1F600
    // leaves 0xF600, giving high D83D (0xD800 + 0x3D) and low DE00 (0xDC00 + 0x200).
    for (char32_t cp : DecodeUtf8(text).value_or(U"?")) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(0xD800 + (cp >> 10)));
            out += hex;
            cp = 0xDC00 + (cp & 0x3FF);
        }
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
        out += hex;
    }
    return out + ">";
}

void AppendPdfNumber(std::string& out, double value, int decimals) {
    static constexpr long long kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = std::clamp(decimals, 0, 6);
    // Rounded once to the given decimals: -0.0001 with 3 decimals rounds to 0 and is written "0"
    // without a minus.
    long long scaled = std::llround(value * static_cast<double>(kScale[decimals]));
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, scaled / kScale[decimals]).ptr;
    long long rest = scaled % kScale[decimals];
    // Trailing zeros of the fraction are dropped and a whole number gets no point: 1.25 gives
    // 1250, integer 1, rest 250, then 25 on 2 places, "1.25".
    if (rest) {
        int places = decimals;
        while (rest % 10 == 0) {
            rest /= 10;
            --places;
        }
        *end++ = '.';
        char* first = end;
        end += places;
        // Digits are filled from the right, and leading zeros appear once rest reaches 0: 0.05
        // gives rest 5 on 2 places, ".05".
        for (char* at = end; at > first; rest /= 10) *--at = static_cast<char>('0' + rest % 10);
    }
    out.append(digits, end);
}

}  // namespace tw
