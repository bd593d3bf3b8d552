#pragma once

// The test CA of this test run (tools/make_test_certificates.sh), for tests registered with
// `lumaro_add_test(... STANDIN TLS)`.

// Adds the test CA to the current user's "Root" store, which under Wine lives in the test run's own
// prefix, never in the host's trust store; from then on this process and every process it starts in
// the prefix trust the certificates that the CA signed. Adding it again changes nothing. Throws
// std::runtime_error when the CA cannot be read or added.
void TrustTestAuthority();
