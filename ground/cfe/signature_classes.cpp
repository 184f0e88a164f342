/*
 * Describes the types of XML Signature and XML Encryption as catalogue entries, each with a class
 * name, an element name, its members and a namespace. The signature types are written out once; a
 * second set is derived from them by renaming, and the encryption types are added beside both.
 * Entries refer to each other by class name in plain strings, which the compiler does not check,
 * so renaming a class means changing each mention of it. The encryption entries also refer to
 * signature classes, such as dgi_KeyInfoType and dgi_TransformType, so they depend on the first
 * set.
 */
#include "ground/cfe/catalogue.hpp"

#include <algorithm>

namespace cfe::catalogue {
namespace {

using Classes = std::vector<SchemaClass>;

/// These types hold attributes and open content, which the tree writes as elements like any other member: the
/// signer and the encryption write the standards' own form as text.
Member anyContent() {
    return text("anytype");
}

/// A type of the first set: its class is "dgi_" and that name, and that name is its element.
SchemaClass type(std::string_view className, Members members, std::string_view space) {
    // Four characters are cut from the front without a look at what they are: "dgi_KeyInfoType"
    // gives the element "KeyInfoType". A class name without that prefix would lose real letters,
    // and a name shorter than four characters makes substr throw.
    return {className, className.substr(std::string_view("dgi_").size()), std::move(members), space};
}

/// Transforms stand inside one element, as the standards wrap them.
Member transforms() {
    // The third argument names the wrapping element. References, retrieval methods and cipher
    // references share this member, so a change here reaches all three.
    return list("Transform", "dgi_TransformType", "Transforms");
}

Classes signatureTypes() {
    // Binds the signature namespace, so that no entry of this list can be given the encryption one
    // by mistake.
    const auto signature = [](std::string_view className, Members members) {
        return type(className, std::move(members), signatureNamespace);
    };
    // Canonicalisation and digest methods have the same shape. The signature method is spelled out
    // below, because it has a number between these two members.
    const Members algorithm = {text("Algorithm"), anyContent()};
    // Each class name here has a row in the table of secondSignatureSet, 21 in both; a type added
    // to this list needs its row there too. Members stand with the standard's attributes, such as
    // Id or Algorithm, ahead of its child elements, apart from the open content, whose place
    // varies.
    return {
        signature("dgi_CanonicalizationMethodType", algorithm),
        signature("dgi_DigestMethodType", algorithm),
        signature("dgi_DSAKeyValueType",
                  {text("P"), text("Q"), text("G"), text("Y"), text("J"), text("Seed"), text("PgenCounter")}),
        signature("dgi_KeyInfoType", {text("Id"), list("KeyName"), list("KeyValue", "dgi_KeyValueType"),
                                      list("RetrievalMethod", "dgi_RetrievalMethodType"),
                                      list("X509Data", "dgi_X509DataType"), list("PGPData", "dgi_PGPDataType"),
                                      list("SPKIData", "dgi_SPKIDataType"), list("MgmtData"), anyContent()}),
        signature("dgi_KeyValueType", {child("DSAKeyValue", "dgi_DSAKeyValueType"),
                                       child("RSAKeyValue", "dgi_RSAKeyValueType"), anyContent()}),
        signature("dgi_ManifestType", {text("Id"), list("Reference", "dgi_ReferenceType")}),
        signature("dgi_ObjectType", {text("Id"), text("MimeType"), text("Encoding"), anyContent()}),
        signature("dgi_PGPDataType", {text("PGPKeyID"), text("PGPKeyPacket"), anyContent()}),
        signature("dgi_ReferenceType", {text("Id"), text("URI"), text("Type"), transforms(),
                                        child("DigestMethod", "dgi_DigestMethodType"), text("DigestValue")}),
        signature("dgi_RetrievalMethodType", {text("URI"), text("Type"), transforms()}),
        signature("dgi_RSAKeyValueType", {text("Modulus"), text("Exponent")}),
        signature("dgi_SignatureMethodType", {text("Algorithm"), number("HMACOutputLength"), anyContent()}),
        signature("dgi_SignaturePropertiesType", {text("Id"), list("SignatureProperty", "dgi_SignaturePropertyType")}),
        signature("dgi_SignaturePropertyType", {text("Target"), text("Id"), anyContent()}),
        signature("dgi_SignatureType", {text("Id"), child("SignedInfo", "dgi_SignedInfoType"),
                                        child("SignatureValue", "dgi_SignatureValueType"),
                                        child("KeyInfo", "dgi_KeyInfoType"), list("Object", "dgi_ObjectType")}),
        signature("dgi_SignatureValueType", {text("Id")}),
        signature("dgi_SignedInfoType",
                  {text("Id"), child("CanonicalizationMethod", "dgi_CanonicalizationMethodType"),
                   child("SignatureMethod", "dgi_SignatureMethodType"), list("Reference", "dgi_ReferenceType")}),
        signature("dgi_SPKIDataType", {list("SPKISexp"), anyContent()}),
        signature("dgi_TransformType", {text("Algorithm"), anyContent(), list("XPath")}),
        signature("dgi_X509DataType",
                  {list("X509IssuerSerial", "dgi_X509IssuerSerialType"), list("X509SKI"), list("X509SubjectName"),
                   list("X509Certificate"), list("X509CRL"), anyContent()}),
        signature("dgi_X509IssuerSerialType", {text("X509IssuerName"), number("X509SerialNumber")}),
    };
}

Classes encryptionTypes() {
    // The counterpart of the helper in signatureTypes: the names still start with "dgi_", and only
    // the namespace differs.
    const auto encryption = [](std::string_view className, Members members) {
        return type(className, std::move(members), encryptionNamespace);
    };
    // The four attributes that the encrypted types have in common, kept apart from the child
    // elements because EncryptedKeyType puts one more attribute between the two groups.
    const Members described = {text("Id"), text("Type"), text("MimeType"), text("Encoding")};
    // The child elements common to the encrypted types. KeyInfo is described by the signature
    // set's class, not by one of this list.
    const Members sealed = {child("EncryptionMethod", "dgi_EncryptionMethodType"), child("KeyInfo", "dgi_KeyInfoType"),
                            child("CipherData", "dgi_CipherDataType"),
                            child("EncryptionProperties", "dgi_EncryptionPropertiesType")};
    // EncryptedType and EncryptedDataType have identical members, the four described and the four
    // sealed. EncryptedKeyType has eleven: the four described, Recipient, the four sealed, then
    // ReferenceList and CarriedKeyName. A member added to either shared group therefore reaches
    // all three types.
    Classes classes = {
        encryption("dgi_AgreementMethodType",
                   {text("Algorithm"), text("KA-Nonce"), anyContent(), child("OriginatorKeyInfo", "dgi_KeyInfoType"),
                    child("RecipientKeyInfo", "dgi_KeyInfoType")}),
        encryption("dgi_CipherDataType", {text("CipherValue"), child("CipherReference", "dgi_CipherReferenceType")}),
        encryption("dgi_CipherReferenceType", {text("URI"), transforms()}),
        encryption("dgi_EncryptedType", joined({described, sealed})),
        encryption("dgi_EncryptedDataType", joined({described, sealed})),
        encryption("dgi_EncryptedKeyType",
                   joined({described,
                           {text("Recipient")},
                           sealed,
                           {child("ReferenceList", "dgi_ReferenceList"), text("CarriedKeyName")}})),
        encryption("dgi_EncryptionMethodType",
                   {text("Algorithm"), number("KeySize"), text("OAEPparams"), anyContent()}),
        encryption("dgi_EncryptionPropertiesType",
                   {text("Id"), list("EncryptionProperty", "dgi_EncryptionPropertyType")}),
        encryption("dgi_EncryptionPropertyType", {text("Target"), text("Id"), anyContent()}),
        encryption("dgi_ReferenceList",
                   {list("DataReference", "dgi_ReferenceType1"), list("KeyReference", "dgi_ReferenceType1")}),
    };
    // The second type of the set named ReferenceType; its class takes a figure to tell it from the signature's.
    classes.push_back({"dgi_ReferenceType1", "ReferenceType", {text("URI"), anyContent()}, encryptionNamespace});
    // The entry just added is built directly, because type() would have derived the element name
    // "ReferenceType1" from its class. DataReference and KeyReference above rely on that class
    // name, figure included.
    return classes;
}

/// The second set of the authority's schemas repeats every signature type under a name without the underscore.
Classes secondSignatureSet(const Classes& first) {
    // Each row pairs a class of the first set with its name in the second: "dgi_ObjectType"
    // becomes "dgiObjectType". The names are listed in full rather than computed, so the table has
    // to keep pace with signatureTypes.
    constexpr Renaming names[] = {
        {"dgi_CanonicalizationMethodType", "dgiCanonicalizationMethodType"},
        {"dgi_DigestMethodType", "dgiDigestMethodType"},
        {"dgi_DSAKeyValueType", "dgiDSAKeyValueType"},
        {"dgi_KeyInfoType", "dgiKeyInfoType"},
        {"dgi_KeyValueType", "dgiKeyValueType"},
        {"dgi_ManifestType", "dgiManifestType"},
        {"dgi_ObjectType", "dgiObjectType"},
        {"dgi_PGPDataType", "dgiPGPDataType"},
        {"dgi_ReferenceType", "dgiReferenceType"},
        {"dgi_RetrievalMethodType", "dgiRetrievalMethodType"},
        {"dgi_RSAKeyValueType", "dgiRSAKeyValueType"},
        {"dgi_SignatureMethodType", "dgiSignatureMethodType"},
        {"dgi_SignaturePropertiesType", "dgiSignaturePropertiesType"},
        {"dgi_SignaturePropertyType", "dgiSignaturePropertyType"},
        {"dgi_SignatureType", "dgiSignatureType"},
        {"dgi_SignatureValueType", "dgiSignatureValueType"},
        {"dgi_SignedInfoType", "dgiSignedInfoType"},
        {"dgi_SPKIDataType", "dgiSPKIDataType"},
        {"dgi_TransformType", "dgiTransformType"},
        {"dgi_X509DataType", "dgiX509DataType"},
        {"dgi_X509IssuerSerialType", "dgiX509IssuerSerialType"},
    };
    // The changes that follow are made in this new list; the first set is constant here and keeps
    // "Object" as its element name.
    Classes second = repeated(first, names);
    // Its signature names the items of its objects otherwise.
    SchemaClass& signature = *std::ranges::find(second, std::string_view("dgiSignatureType"), &SchemaClass::name);
    // Both searches are dereferenced without a test for the end, so they count on dgiSignatureType
    // being in the table above and on its source having an Object member. Renaming either in
    // signatureTypes means changing the text searched for here. Only the element name changes; the
    // member's other fields stay as they were.
    std::ranges::find(signature.members, std::string_view("Object"), &Member::element)->element = "xObject";
    return second;
}

} // namespace

std::vector<SchemaClass> signatureClasses() {
    // Built once and used twice, as the first set itself and as the source of the second, so the
    // two cannot drift apart in their members.
    const Classes signatures = signatureTypes();
    return joinedClasses({signatures, secondSignatureSet(signatures), encryptionTypes()});
}

} // namespace cfe::catalogue
