#!/usr/bin/env bash
# Makes a fresh test CA and the server certificates that the stand-in presents over TLS, into DIR
# (replacing what an earlier run made there). Each certificate but the first has exactly one fault:
#   ca.pem                     the test CA; it may vouch for localhost and other.invalid only
#   trusted.pem, .key          localhost, signed by the CA, valid now
#   selfsigned.pem, .key       localhost, valid now, signed by nobody but itself
#   expired.pem, .key          localhost, signed by the CA, valid in January 2020 only
#   otherhost.pem, .key        other.invalid, signed by the CA, valid now
# The keys are made anew every time and never leave DIR.
# DIR is emptied first, so it must be missing, empty, or one that this script made (it leaves a marker
# file there): a folder holding anything else is refused and left as it is.
#
# Usage: make_test_certificates.sh DIR
set -euo pipefail

[ $# -eq 1 ] && [ -n "$1" ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$1
marker=.made-by-make_test_certificates
if [ -e "$dir" ] || [ -L "$dir" ]; then
  [ -d "$dir" ] || { echo "$0: $dir is not a folder; refusing to replace it" >&2; exit 1; }
  if [ ! -f "$dir/$marker" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "$0: $dir holds files that this script did not make; refusing to empty it" \
      "(give it a new or empty folder, or one it made before)" >&2
    exit 1
  fi
fi
rm -rf "$dir"
mkdir -p "$dir/ca-db"
cd "$dir"
# First of all, so that a run cut short leaves a folder that the next run may empty.
echo "Made by tools/make_test_certificates.sh, which empties this folder at its next run." > "$marker"

: > ca-db/index
echo 1000 > ca-db/serial
cat > openssl.cnf <<'CONFIG'
[ca]
default_ca = test_ca

[test_ca]
database = ca-db/index
serial = ca-db/serial
new_certs_dir = ca-db
default_md = sha256
policy = any_name
unique_subject = no
copy_extensions = none

[any_name]
commonName = supplied

[req]
distinguished_name = name
prompt = no

[name]

[ca_cert]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
# Should the CA outlive a test run in some Wine prefix, it still vouches for no real host.
nameConstraints = critical, permitted;DNS:localhost, permitted;DNS:other.invalid

[server_cert]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = DNS:$ENV::HOST_NAME
CONFIG

export HOST_NAME=localhost
quiet() { "$@" >/dev/null 2>&1 || { "$@"; exit 1; }; }

# Valid from before the expired certificate to a week from now, so that every certificate's dates lie
# within the CA's and the expired one fails on its own dates alone.
until=$(date -u -d '+7 days' +%Y%m%d%H%M%SZ)
quiet openssl req -new -newkey rsa:2048 -nodes -keyout ca.key -out ca.csr -subj "/CN=Lumaro Test CA" \
  -config openssl.cnf
quiet openssl ca -batch -config openssl.cnf -selfsign -keyfile ca.key -in ca.csr -out ca.pem -notext \
  -extensions ca_cert -startdate 20190101000000Z -enddate "$until"

# server NAME HOST_NAME [openssl ca date options]
server() {
  local name=$1
  HOST_NAME=$2
  shift 2
  quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$HOST_NAME" \
    -config openssl.cnf
  quiet openssl ca -batch -config openssl.cnf -cert ca.pem -keyfile ca.key -in "$name.csr" -out "$name.pem" \
    -notext -extensions server_cert "$@"
}
server trusted localhost -days 7
server expired localhost -startdate 20200101000000Z -enddate 20200201000000Z
server otherhost other.invalid -days 7

HOST_NAME=localhost
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout selfsigned.key -out selfsigned.pem -days 7 \
  -subj "/CN=localhost" -config openssl.cnf -extensions server_cert
rm -f ./*.csr
