#!/usr/bin/env bash
# The bash completion of vandrel-pilot, as bash asks it: commands, options, titles, .plt files.
#   bash tests/e2e/completion.sh dist/linux/vandrel-pilot.bash-completion
set -uo pipefail
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch KEYAN.plt OTHER.PLT notes.txt
mkdir Pilots Saves.plt

failed=0
# offers EXPECTED WORD...: completing the words as bash splits them (the last is the one being
# typed) offers EXPECTED, the offers sorted and joined by "|".
offers() {
    local expected=$1
    shift
    COMP_WORDS=(vandrel-pilot "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    # compgen fails when nothing matches, as bash lets it.
    _vandrel_pilot || true
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd'|')
    if [[ $got != "$expected" ]]; then
        echo "completion: '$*' offers '$got', not '$expected'" >&2
        failed=1
    fi
}

offers "--help|--version|backups|check|diff|find|record|restore|set|show|wrap" ""
offers "record|restore" re
offers "--rank|--rating|--reset-skips" set KEYAN.plt --r
offers "--csv|--help|--json" show --
offers "--csv" record KEYAN.plt --c
offers "--help|--json" diff --
offers 'Lieutenant|Lieutenant\ JG' set KEYAN.plt --rank Li
offers 'Jedi\ 1st|Jedi\ 2nd|Jedi\ 3rd|Jedi\ 4th|Jedi\ Master' set KEYAN.plt --rating Jedi
offers "KEYAN.plt|OTHER.PLT|Pilots|Saves.plt" show ""
offers "Saves.plt" show Sa
offers "--help|--json|--verbose" find --
offers "Pilots|Saves.plt" find ""
offers "" show -- --j
offers "--|--help|--quiet" wrap --
offers "wrap" wr
offers "" wrap -- --qu
if ((failed == 0)); then echo "completion: 16 checks passed"; fi
exit "$failed"
