#!/usr/bin/env bash
# The reader loads only what showing a folder needs: no library of the unpacking, compression,
# XML, ICU, cryptography, pictures or the DOS screen. Linked statically (STATIC 1), it names no
# shared library and no dynamic loader at all.
# Usage: reader_libraries_test.sh READER STATIC
set -euo pipefail
reader="$1"
static="$2"
needed=$(readelf -d "$reader" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ "$static" = 1 ]; then
  if [ -n "$needed" ]; then
    echo "the static reader names shared libraries:" $needed >&2
    exit 1
  fi
  if readelf -l "$reader" | grep -q 'INTERP'; then
    echo "the static reader names a dynamic loader" >&2
    exit 1
  fi
fi
forbidden=$(printf '%s\n' "$needed" \
  | grep -E 'archive|lzma|zstd|lz4|bz2|libz\.|xml|icu|crypto|ssl|nettle|acl|png|ansilove|chafa|glib|SDL' || true)
if [ -n "$forbidden" ]; then
  echo "the reader links what it does not need to show a folder:" $forbidden >&2
  exit 1
fi
echo "reader libraries:" ${needed:-none}
