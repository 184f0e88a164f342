#pragma once
#include <QString>

/// A certificate and key of the loopback host, made once for the process. The certificate names "localhost" and
/// 127.0.0.1, and is its own authority: a client that trusts `certificate` trusts the loopback servers.
struct HostCertificate {
    QString certificate;
    QString key;
};

const HostCertificate& hostCertificate();
