/*
 * Turns the test CA's PEM file into DER bytes in memory and puts them into the Root system store,
 * so that chain checks find a trusted issuer.
 */
#include "support/TestAuthority.h"

#include <windows.h>

#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

void TrustTestAuthority() {
    // The build tree as Wine's Z: drive shows it.
    const std::string path = "Z:" LUMARO_TEST_CERTIFICATE_DIR "/ca.pem";
    // A file that cannot be opened is not caught here: it reads as an empty string, which the
    // check below rejects.
    std::ifstream in(path, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With a null buffer the call only reports the decoded length, which sizes der.
    DWORD size = 0;
    if (pem.empty() || !CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()),
                                             CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        throw std::runtime_error("TrustTestAuthority: no certificate in " + path);
    }
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                         &size, nullptr, nullptr);
    HCERTSTORE root = CertOpenSystemStoreA(0, "ROOT");
    if (root == nullptr) {
        throw std::runtime_error("TrustTestAuthority: cannot open the Root store");
    }
    // USE_EXISTING makes a repeated add succeed and keep the stored certificate.
    const BOOL added = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), size,
                                                        CERT_STORE_ADD_USE_EXISTING, nullptr);
    // Read before CertCloseStore, which could overwrite the thread's last error.
    const DWORD error = GetLastError();
    CertCloseStore(root, 0);
    if (!added) {
        throw std::runtime_error("TrustTestAuthority: the CA was not added (error " + std::to_string(error) +
                                 ")");
    }
}
