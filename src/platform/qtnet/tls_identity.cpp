// The host's key and certificate, made with libcrypto directly: Qt reads certificates and keys
// but does not make them. Nothing of the key is written to a file; the PEM text that hands it
// to Qt is wiped once Qt holds the key.
#include "platform/qtnet/tls_identity.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QList>
#include <QSslCipher>
#include <QSslDiffieHellmanParameters>
#include <QSslEllipticCurve>
#include <QSslSocket>
#include <memory>

namespace qtnet {

namespace {

struct Freed {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509* x) const { X509_free(x); }
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(BIGNUM* n) const { BN_free(n); }
};

// The bytes a memory BIO holds.
QByteArray bio_bytes(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? QByteArray(data, qsizetype(n)) : QByteArray();
}

// A certificate for `key`, signed by it: a random 127-bit serial, valid from an hour ago
// (clocks differ) for two years. Nothing judges the dates: the fingerprint is the proof.
std::unique_ptr<X509, Freed> self_signed(EVP_PKEY* key) {
    std::unique_ptr<X509, Freed> x(X509_new());
    std::unique_ptr<BIGNUM, Freed> serial(BN_new());
    if (!x || !serial || !X509_set_version(x.get(), 2) ||
        !BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x.get())) ||
        !X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(x.get()), 2L * 365 * 24 * 3600) ||
        !X509_set_pubkey(x.get(), key))
        return nullptr;
    X509_NAME* name = X509_get_subject_name(x.get());
    const auto* cn = reinterpret_cast<const unsigned char*>("Brontal");
    if (!X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, cn, -1, -1, 0) ||
        !X509_set_issuer_name(x.get(), name) || X509_sign(x.get(), key, EVP_sha256()) <= 0)
        return nullptr;
    return x;
}

}  // namespace

bool tls_available() {
    return QSslSocket::supportsSsl() && QSslSocket::isProtocolSupported(QSsl::TlsV1_2OrLater);
}

bool make_tls_identity(TlsIdentity& out) {
    if (!tls_available()) return false;
    std::unique_ptr<EVP_PKEY, Freed> key(EVP_EC_gen("P-256"));
    if (!key) return false;
    const std::unique_ptr<X509, Freed> x = self_signed(key.get());
    if (!x) return false;
    std::unique_ptr<BIO, Freed> cert_pem(BIO_new(BIO_s_mem()));
    std::unique_ptr<BIO, Freed> key_pem(BIO_new(BIO_s_secmem()));
    if (!key_pem) key_pem.reset(BIO_new(BIO_s_mem()));
    if (!cert_pem || !key_pem || !PEM_write_bio_X509(cert_pem.get(), x.get()) ||
        !PEM_write_bio_PrivateKey(key_pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return false;
    QByteArray key_text = bio_bytes(key_pem.get());
    TlsIdentity made;
    made.certificate = QSslCertificate(bio_bytes(cert_pem.get()), QSsl::Pem);
    made.key = QSslKey(key_text, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    OPENSSL_cleanse(key_text.data(), size_t(key_text.size()));
    if (made.certificate.isNull() || made.key.isNull()) return false;
    out = std::move(made);
    return true;
}

QString fingerprint_of(const QSslCertificate& certificate) {
    if (certificate.isNull()) return {};
    const QByteArray digest =
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QSslConfiguration tls_configuration(const TlsIdentity* identity) {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    QList<QSslCipher> kept;
    for (const QSslCipher& cipher : c.ciphers()) {
        const QString name = cipher.name();
        const bool tls13 = name.startsWith(QLatin1String("TLS_"));
        const bool ephemeral = name.startsWith(QLatin1String("ECDHE-"));
        const bool aead =
            name.contains(QLatin1String("GCM")) || name.contains(QLatin1String("CHACHA20"));
        if (tls13 || (ephemeral && aead)) kept.push_back(cipher);
    }
    c.setCiphers(kept);
    // No finite-field Diffie-Hellman: none of the ciphers uses it, and Qt would check its
    // default group's primes for every connection (milliseconds each).
    c.setDiffieHellmanParameters(QSslDiffieHellmanParameters());
    // The key exchange on X25519, else P-256: curves OpenSSL computes fast. Left to Qt, the
    // offer took curves of OpenSSL's generic code, four times the cost of a join.
    QList<QSslEllipticCurve> curves;
    for (const char* name : {"X25519", "prime256v1"})
        if (const QSslEllipticCurve e = QSslEllipticCurve::fromShortName(QLatin1String(name));
            e.isValid())
            curves.push_back(e);
    if (!curves.isEmpty()) c.setEllipticCurves(curves);
    // No session tickets: a connection's secrets end with it.
    c.setSslOption(QSsl::SslOptionDisableSessionTickets, true);
    c.setSslOption(QSsl::SslOptionDisableCompression, true);
    if (identity) {
        c.setLocalCertificate(identity->certificate);
        c.setPrivateKey(identity->key);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        c.setCaCertificates({});
    }
    return c;
}

}  // namespace qtnet
