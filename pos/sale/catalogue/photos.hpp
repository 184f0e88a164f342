#pragma once
#include "ground/core/context.hpp"

namespace pos {

enum class ImageFolder { People, Products, Invoices };

/// Where this workstation keeps one kind of files: under its own base folder, or else under its branch's.
QString workstationFolder(Context& context, ImageFolder kind);

/// The file with the photo of a product; blank when it has none.
QString productPhotoFile(Context& context, qint64 product);
/// The folder of the products' photos as found on this machine; blank when there is none.
QString productPhotoFolder(Context& context);
/// The file with the photo of a product in that folder; blank when it has none.
QString photoIn(const QString& folder, qint64 product);

} // namespace pos
