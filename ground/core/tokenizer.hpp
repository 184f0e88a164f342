#pragma once

#include "ground/core/decimal.hpp"

#include <optional>

/// Cuts a text into tokens at separators and control characters. Leading blanks and enclosing quotes are dropped.
class StringTokenizer {
public:
    struct Token {
        QString text;
        bool numeric = false; ///< with parseNumbers(): nothing but digits was read
        Decimal number;       ///< with parseNumbers(): the value of the leading digits
    };

    /// Each character of `separators` separates.
    explicit StringTokenizer(QString text, QString separators = "\t");

    StringTokenizer& parseNumbers();
    /// Makes each separator a token of its own.
    StringTokenizer& returnSeparators();

    bool hasMoreTokens();
    std::optional<Token> nextToken();

private:
    QString text_;
    QString separators_;
    qsizetype position_ = 0;
    bool parsesNumbers_ = false;
    bool returnsSeparators_ = false;
};

/// The n-th token of a text, counted from 1, or empty text.
QString nthToken(const QString& text, const QString& separators, int n);
