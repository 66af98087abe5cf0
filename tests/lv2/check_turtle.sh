#!/bin/sh
# The LV2 bundle's Turtle files against LV2's own schemas (package lv2-dev): sord_validate
# must find no error. The schemas are the vocabularies the description uses: RDF, RDFS,
# OWL, XSD, DOAP and FOAF (schemas.lv2), LV2 core, units, UI and the options UI uses, and
# the presets vocabulary of the factory presets. Every Turtle file of the bundle is
# checked, the presets file among them (it must be there).
#
# usage: check_turtle.sh LV2_DIR BUNDLE_DIR
set -eu

lv2=$1
bundle=$2
if [ ! -f "$bundle"/presets.ttl ]; then
	echo "FAIL: the bundle has no presets.ttl" >&2
	exit 1
fi
report=$(sord_validate "$lv2"/schemas.lv2/*.ttl "$lv2"/core.lv2/lv2core.ttl \
	"$lv2"/units.lv2/units.ttl "$lv2"/ui.lv2/ui.ttl "$lv2"/options.lv2/options.ttl \
	"$lv2"/presets.lv2/presets.ttl "$bundle"/*.ttl 2>&1) || {
	printf '%s\n' "$report" >&2
	echo "FAIL: sord_validate reports errors" >&2
	exit 1
}
printf '%s\n' "$report"
case "$report" in
	*"Found 0 errors"*) ;;
	*) echo "FAIL: sord_validate did not say it found no error" >&2; exit 1 ;;
esac
