#pragma once

#include <zlib.h>
#include <QIODevice>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/// Writes the numbered objects of a PDF file one after the other to a device and ends the file
/// with a classic cross-reference table. Object numbers are handed out before their objects are
/// written, so an object can refer to one that comes later. Any write error sticks: Ok turns
/// false and later writes are skipped.
class TPdfObjects {
  public:
    explicit TPdfObjects(QIODevice& out);
    ~TPdfObjects();
    TPdfObjects(const TPdfObjects&) = delete;
    TPdfObjects& operator=(const TPdfObjects&) = delete;

    /// A fresh object number.
    int Reserve();
    /// Writes object number with the given body (a dictionary, array or other value).
    void Write(int number, std::string_view body);
    /// Writes a stream object, deflated; dictionary holds any keys besides /Length and /Filter.
    void WriteStream(int number, std::string_view data, std::string_view dictionary = {});
    /// Writes the cross-reference table and trailer. False when any object was reserved but not
    /// written or a write failed.
    bool Finish(int root, int info);
    bool Ok() const { return ok_; }

  private:
    void Put(std::string_view bytes);

    QIODevice& out_;
    qint64 written_ = 0;
    bool ok_ = true;
    std::vector<qint64> offsets_;  ///< by object number - 1; -1 while not written
    std::string deflated_;
    z_stream stream_{};
    bool deflating_ = false;
};

/// A PDF literal or hex string for a text in UTF-8: a literal for printable ASCII, else
/// UTF-16BE with byte-order mark.
std::string PdfTextString(const std::string& text);

/// A number as a PDF content stream wants it: at most the given decimals (up to 6), no exponent.
void AppendPdfNumber(std::string& out, double value, int decimals = 3);

}  // namespace tw
