/*
 * Works out where a kind of files is kept and finds a product's photo there by its code.
 * workstationFolder builds the path from the database, os::locate finds it on this machine, and
 * photoIn tries the file names. A caller with many products can get the folder once and then call
 * photoIn for each.
 */
#include "pos/sale/catalogue/photos.hpp"

#include "ground/db/database.hpp"
#include "ground/system/files.hpp"
#include "schema/company.hpp"

#include <QFileInfo>

#include <array>

namespace pos {
namespace {

struct Folder {
    const char* name;
    const db::Text* ofWorkstation;
    const db::Text* ofBranch;
};

/// In the order of ImageFolder.
constexpr std::array folders{Folder{"FOTOPER", &LOGIN.WkStFPerPa, &SUCU.SucuFPerPa},
                             Folder{"FOTOPRO", &LOGIN.WkStFProPa, &SUCU.SucuFProPa},
                             Folder{"EFACTUR", &LOGIN.WkstDGIPat, &SUCU.SucuDGIPat}};

} // namespace

QString workstationFolder(Context& context, ImageFolder kind) {
    // A new ImageFolder value needs its entry at the same position in folders; at() throws for a
    // value past the end.
    const Folder& folder = folders.at(static_cast<size_t>(kind));
    const db::Row workstation = context.db.findOrBlank(LOGIN, context.workstation);
    QString base = workstation[*folder.ofWorkstation].trimmed();
    // The branch is read only when the workstation has no folder of its own and belongs to a
    // branch.
    if (base.isEmpty() && workstation[LOGIN.SucuCod] > 0)
        base = context.db.from(SUCU).key(workstation[LOGIN.SucuCod]).value(*folder.ofBranch).trimmed();

    // For Products, a base of "C:\Datos" gives "C:/Datos/FOTOPRO/".
    base.replace('\\', '/');
    return base + (base.endsWith('/') ? "" : "/") + folder.name + '/';
}

QString productPhotoFile(Context& context, qint64 product) {
    return photoIn(productPhotoFolder(context), product);
}

QString productPhotoFolder(Context& context) {
    return os::locate(workstationFolder(context, ImageFolder::Products));
}

QString photoIn(const QString& folder, qint64 product) {
    if (folder.isEmpty() || product == 0)
        return {};
    // Both spellings are tried by name: searching a folder of many photos would hold up every scan.
    for (const char* extension : {"bmp", "BMP", "jpg", "JPG", "gif", "GIF"}) {
        const QFileInfo photo(folder + '/' + QString::number(product) + '.' + extension);
        if (photo.isFile())
            return photo.absoluteFilePath();
    }
    return {};
}

} // namespace pos
