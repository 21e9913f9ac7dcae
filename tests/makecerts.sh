#!/usr/bin/env bash
# Certificates for the HTTP client's TLS tests, made afresh in the folder given:
# a test CA (ca.crt), one server key (server.key) and its certificates signed
# by that CA for ombrelux.test and 127.0.0.1 (good.crt), for another name
# (wrongname.crt), already expired (expired.crt), self-signed (selfsigned.crt)
# and signed by a CA the client does not know (unknownca.crt).
set -euo pipefail
cd "$1"
key() { openssl ecparam -name prime256v1 -genkey -noout -out "$1"; }
key ca.key
key other.key
key server.key
openssl req -x509 -new -key ca.key -subj "/CN=Ombrelux Test CA" -days 2 -out ca.crt
openssl req -x509 -new -key other.key -subj "/CN=Unknown Test CA" -days 2 -out other.crt
openssl req -new -key server.key -subj "/CN=ombrelux.test" -out server.csr
sign() { # name, issuer, days, names
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\n' "$4" >"$1.ext"
    openssl x509 -req -in server.csr -CA "$2.crt" -CAkey "$2.key" -CAcreateserial -days "$3" \
        -extfile "$1.ext" -out "$1.crt" 2>/dev/null
}
sign good ca 2 "DNS:ombrelux.test,IP:127.0.0.1"
sign wrongname ca 2 "DNS:elsewhere.test"
sign expired ca -1 "DNS:ombrelux.test,IP:127.0.0.1"
sign unknownca other 2 "DNS:ombrelux.test,IP:127.0.0.1"
printf 'subjectAltName=DNS:ombrelux.test,IP:127.0.0.1\n' >self.ext
openssl x509 -req -in server.csr -signkey server.key -days 2 -extfile self.ext -out selfsigned.crt 2>/dev/null
