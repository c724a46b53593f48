#!/usr/bin/env bash
# Regenerates the simulator's test certificates: a throw-away CA (ca.pem) and a server
# certificate for 127.0.0.1, ::1 and localhost signed by it (server.pem, server.key).
# The CA's private key is deleted once it has signed, so nothing else can be issued under it;
# run this script again to replace the whole set. For local tests only: never trust ca.pem
# anywhere but in a test's SSL_CERT_FILE.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
days=36500

openssl ecparam -name prime256v1 -genkey -noout -out "$work/ca.key"
openssl req -x509 -new -key "$work/ca.key" -sha256 -days "$days" -subj "/O=vg-sim test/CN=vg-sim test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out ca.pem

openssl ecparam -name prime256v1 -genkey -noout -out "$work/server.ec"
openssl pkcs8 -topk8 -nocrypt -in "$work/server.ec" -out server.key
openssl req -new -key server.key -subj "/O=vg-sim test/CN=localhost" -out "$work/server.csr"
cat >"$work/ext.cnf" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost
EXT
openssl x509 -req -in "$work/server.csr" -CA ca.pem -CAkey "$work/ca.key" -CAcreateserial \
  -CAserial "$work/ca.srl" -days "$days" -sha256 -extfile "$work/ext.cnf" -out server.pem
chmod 600 server.key
openssl verify -CAfile ca.pem server.pem
