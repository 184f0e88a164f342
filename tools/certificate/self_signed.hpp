#pragma once

#include <QDateTime>
#include <QString>

namespace tools {

/// A company certificate that signs for itself: good for a demonstration or a test, and not for the tax authority.
struct SelfSigned {
    QString holder;
    QString rut; ///< twelve digits
    QString password;
    QDateTime notBefore = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime notAfter = QDateTime(QDate(2050, 1, 1), QTime(0, 0), Qt::UTC);

    /// Writes `basePath` + ".pem" and + ".pfx", or throws std::runtime_error. Finding a 2048-bit key is slow, so all
    /// the certificates that one process writes share one.
    void write(const QString& basePath) const;
};

} // namespace tools
