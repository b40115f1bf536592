#!/bin/sh
# Fails when a .ts file is out of date with the code: lupdate, run over copies of the files,
# would change them. Arguments: lupdate, the source folder, the .ts files (one ;-separated
# argument), the sources.
set -eu
lupdate=$1
source_dir=$2
ts_files=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
old_ifs=$IFS
IFS=';'
for ts in $ts_files; do
    IFS=$old_ifs
    copy="$tmp/$(basename "$ts")"
    cp "$ts" "$copy"
    "$lupdate" -silent -no-obsolete -locations none -source-language ru -I "$source_dir" "$@" \
        -ts "$copy"
    if ! cmp -s "$ts" "$copy"; then
        echo "$ts is out of date with the code; run:" >&2
        echo "  cmake --build --preset default --target update_translations" >&2
        diff -u "$ts" "$copy" >&2 || true
        status=1
    fi
done
# A source with texts to translate that the list leaves out would never be looked at.
for file in $(grep -rlE '(\<tr|translate)\("' "$source_dir/ui" "$source_dir/app" --include='*.cpp'); do
    case " $* " in
    *" $file "*) ;;
    *)
        echo "$file has texts to translate but is not among the translated sources" >&2
        status=1
        ;;
    esac
done
exit $status
