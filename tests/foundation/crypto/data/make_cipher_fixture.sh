#!/bin/sh
# Makes cipher_texts.tsv with the openssl command-line tool, independently of
# the program's cipher: for each case the key text, the plain text (both as
# hexadecimal of their bytes), the double flag and the expected text.
# Run once from this folder; the output is checked in.
set -eu
BUILTIN=MORAINEQVTEXTKEY

hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# key bytes: the first 16 bytes of the key text, filled with zero bytes
keyhex() {
    k=$(printf '%s' "$1" | head -c 16 | od -An -v -tx1 | tr -d ' \n')
    while [ ${#k} -lt 32 ]; do k="${k}00"; done
    printf '%s' "$k"
}

# the enciphered text of plain (a text) under a key text
encipher() {
    plain=$1; key=${2:-$BUILTIN}
    n=$(printf '%s' "$plain" | wc -c)
    pad=$(( (16 - n % 16) % 16 ))
    padding=$(printf "%${pad}s" '' | tr ' ' '0')
    body=$( { printf '%s' "$plain"; printf '%s' "$padding"; } |
        openssl enc -aes-128-ecb -nopad -nosalt -K "$(keyhex "$key")" | od -An -v -tx1 | tr -d ' \n' | tr a-f A-F)
    printf '%s././%d' "$body" "$pad"
}

row() { # key plain twice
    if [ "$3" = 1 ]; then out=$(encipher "$(encipher "$2" "$1")" ""); else out=$(encipher "$2" "$1"); fi
    printf '%s\t%s\t%s\t%s\n' "$(hex "$1")" "$(hex "$2")" "$3" "$out"
}

{
    row "" "" 0
    row "" "0123456789ABCDEF" 0
    row "" "0123456789ABCDEFG" 0
    row "" "MA5:MA(CLOSE,5);" 0
    row "pw" "MA5:MA(CLOSE,5);" 0
    row "ABCDEFGHIJKLMNOPQRST" "short" 0
    row "$(printf '\325\313\273\247')" "$(printf '\303\334\302\353123')" 0
    row "10086" "secret" 1
    row "" "" 1
} > cipher_texts.tsv

# A locked formula: the lock word is the password ("密码pw" in GBK) under the
# built-in key; the source is enciphered with the lock word's text as key.
LOCK=$(encipher "$(printf '\303\334\302\353pw')" "")
SOURCE=$(encipher "MA5:MA(CLOSE,5),COLORRED;" "$LOCK")
mkdir -p ../../../formula/data
printf '%s\t%s\n' "$LOCK" "$SOURCE" > ../../../formula/data/locked_formula.tsv
