#pragma once
#include "ground/core/context.hpp"

namespace cfe {

/// Encrypts the first fiscal complement of a CFE for the tax authority, whose test certificate "dgiprueba.pem" lies in
/// the working folder: Triple DES under the key and vector of the settings `cfe_clave3des` (48 hexadecimal digits) and
/// `cfe_vector3des` (16), both sent in the RSA key block as the authority reads them. The text unchanged when there is
/// no complement, no such certificate or no usable key.
QString encryptComplement(const Context& context, const QString& xml);

/// Writes beside an envelope of CFEs (named as it is, with "AD.xml" in place of its extension) the envelope that one
/// company sends another, with the observations and notes as its addenda. An envelope kept among the accepted
/// documents ("aceptads") gets its copy in the folder above. False when the envelope is missing or the copy cannot be
/// written.
bool writeAddendaEnvelope(const QString& envelopePath, const QString& observations, const QString& notes);

/// Writes the certificate of a ".pfx" file as ".cer" (DER) and ".pem" beside it. 0 when both were written, -1 when
/// there is no ".pfx" file, 1 when it cannot be opened with the password, 2 when a file cannot be written.
int exportCertificate(const QString& path, const QString& password);

} // namespace cfe
