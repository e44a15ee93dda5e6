#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the hicolor PNG sizes from the SVG icon. The PNGs are kept in the
# repository so that building the program needs no SVG renderer; run this
# (needs rsvg-convert from librsvg2-bin) after changing the SVG.
set -eu
cd "$(dirname "$0")/hicolor"
svg=scalable/apps/org.pelorin.Pelorin.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/apps/org.pelorin.Pelorin.png"
done
