// tls_identity.h: who a hosting game is on the network. Each hosting makes a fresh key pair and
// a certificate that the key signs itself, in memory only; a joining game that knows the
// certificate's fingerprint (from the invitation or the list of open games) is sure it talks
// to that game and no other. Every connection is TLS 1.2 or later with a key exchange of its
// own each time, so a recorded connection cannot be read later even with the host's key.
#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace qtnet {

struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Called by the first listener of a process: an EC P-256 key and a certificate for it, made by
// libcrypto; false (and `out` untouched) where that fails or Qt has no TLS.
bool make_tls_identity(TlsIdentity& out);

// The SHA-256 of the certificate's DER bytes in base64url without padding: 43 characters.
QString fingerprint_of(const QSslCertificate& certificate);

// The settings of every connection: TLS 1.2 or later, forward-secret key exchange only (ECDHE
// with an AEAD cipher below 1.3; every 1.3 suite is). A listener's configuration adds its
// identity; a joining game's asks for the host's certificate without judging it by a
// certificate authority (it has none; the fingerprint is the judge).
QSslConfiguration tls_configuration(const TlsIdentity* identity);

// Whether Qt's TLS backend (OpenSSL) is there and works.
bool tls_available();

}  // namespace qtnet
