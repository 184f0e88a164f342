#pragma once
#include <QByteArray>
#include <QStringView>

namespace listing {

/// A compound file ([MS-CFB], version 3) that holds one stream, padded with zeros.
QByteArray compoundFile(QStringView streamName, const QByteArray& stream);

} // namespace listing
