#pragma once
#include <QByteArray>
#include <QList>

namespace pos {

/// What a raw printer is sent: the printer's own commands, among them the line breaks of the layout, and text in the
/// printer's code page. Only commands send control bytes. When the job becomes the printer's bytes, each control byte
/// of its text is a blank, so that no name or note from the data can open the drawer, cut the paper or break a line;
/// this is the one place where that happens, for every printer and every report that reaches one.
class PrintJob {
public:
    PrintJob& command(QByteArrayView bytes);
    PrintJob& text(QByteArrayView bytes);
    PrintJob& operator+=(const PrintJob& other);
    friend PrintJob operator+(PrintJob job, const PrintJob& other) { return job += other; }

    /// The bytes that the printer is sent, over a line of that many data bits. A line of fewer than 8 drops the high
    /// bits, so that there a text byte whose low bits are a control (0x9B, which arrives as ESC) is a blank too.
    [[nodiscard]] QByteArray bytes(int dataBits = 8) const;

    // What a page's layout asks of its text.
    [[nodiscard]] qsizetype size() const { return bytes_.size(); }
    [[nodiscard]] bool isEmpty() const { return bytes_.isEmpty(); }
    /// Whether it prints nothing but blanks.
    [[nodiscard]] bool isBlank() const { return bytes().trimmed().isEmpty(); }
    [[nodiscard]] bool startsWithText(char character) const {
        return !isEmpty() && !commands_[0] && bytes_[0] == character;
    }
    /// Cut at each line feed of its commands, which goes with neither part, nor does a carriage return of its
    /// commands just before it.
    [[nodiscard]] QList<PrintJob> lines() const;
    /// Without that byte wherever it is a command's.
    [[nodiscard]] PrintJob withoutCommand(char byte) const;
    [[nodiscard]] PrintJob mid(qsizetype from, qsizetype length = -1) const;
    /// Filled with blanks of text to the width.
    [[nodiscard]] PrintJob leftJustified(qsizetype width) const;
    [[nodiscard]] PrintJob repeated(qsizetype times) const;
    /// Where the text first holds those bytes, or -1.
    [[nodiscard]] qsizetype indexOfText(QByteArrayView text, qsizetype from = 0) const;
    PrintJob& replace(qsizetype at, qsizetype length, const PrintJob& with);

private:
    QByteArray bytes_;
    QByteArray commands_; ///< for each byte, whether it belongs to a command
};

} // namespace pos
