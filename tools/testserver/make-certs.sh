#!/usr/bin/env bash
# Makes a throw-away CA and a server certificate for 127.0.0.1 and localhost, signed by
# that CA, for the lesson's test server. Each run makes a new CA, so two folders hold two
# CAs that do not trust each other.
#
#   tools/testserver/make-certs.sh DIR
#
# writes DIR/ca.pem (the CA to trust), DIR/server.pem and DIR/server.key (for the server).
set -euo pipefail
dir=${1:?usage: make-certs.sh DIR}
days=${CERT_DAYS:-30}
mkdir -p "$dir"
cd "$dir"
umask 077
tag="$(date +%s)-$$-$RANDOM"

openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout ca.key -out ca.pem -days "$days" -subj "/CN=Teks Cerita test CA $tag" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null

cat > server.ext <<EXT
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT

openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
    -out server.pem -days "$days" -extfile server.ext 2>/dev/null

rm -f server.csr server.ext ca.srl
chmod 644 ca.pem server.pem
