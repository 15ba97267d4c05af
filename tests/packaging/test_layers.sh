#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of src/ are layers, and includes run one way: app/ on top; the models and their
# views (display/, settings/, alarm/, help/) below it, each on its own; the libraries of
# platform/ at the bottom, knowing nothing of the program, each seeing only those it is built on. Every include of the program's own code names its folder
# ("display/clock_face.h"), so the direction of each include can be read off its text.
# First the check is shown a small tree with one fault of each kind and must find them all;
# then it must find none in the real tree.
# $1: the source folder.
set -euo pipefail
source_dir=$(readlink -f "$1")
platform="platform/base platform/ini platform/text platform/widgets platform/window platform/desktop"
layers=(app display settings alarm help $platform)

# The folders each folder may include, itself among them.
declare -A allowed=(
  [app]="app display settings alarm help $platform"
  [display]="display $platform"
  [settings]="settings $platform"
  [alarm]="alarm $platform"
  [help]="help $platform"
  [platform/base]="platform/base"
  [platform/ini]="platform/ini platform/base"
  [platform/text]="platform/text platform/base"
  [platform/widgets]="platform/widgets platform/text platform/base"
  [platform/window]="platform/window platform/base"
  [platform/desktop]="platform/desktop platform/base"
)

# The layer of a path from src/: its first folder, and for platform/ the library below it.
layer_of() {
  local first=${1%%/*} rest=${1#*/}
  if [ "$first" = platform ] && [[ $rest == */* ]]; then
    echo "platform/${rest%%/*}"
  else
    echo "$first"
  fi
}

is_layer() { [[ " ${layers[*]} " == *" $1 "* ]]; }

# Prints one line per fault in the tree under $1/src and returns 1 if there is any.
check_tree() {
  local root=$1 faults=0 file layer line target folder
  declare -A edges=()
  while IFS= read -r file; do
    layer=$(layer_of "${file#"$root/src/"}")
    is_layer "$layer" || { echo "$file: a folder that is no layer"; faults=1; continue; }
    while IFS= read -r line; do
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
        target=${BASH_REMATCH[1]}
        folder=$(layer_of "$target")
        # A quoted include is always the program's own, named by its folder from src/.
        if [[ $target != */* || $target == *..* ]] || ! is_layer "$folder"; then
          echo "$file: includes \"$target\", not named by a folder of src/"
          faults=1
          continue
        fi
      elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
        target=${BASH_REMATCH[1]}
        folder=$(layer_of "$target")
        [[ $target == */* ]] && is_layer "$folder" || continue
      else
        continue
      fi
      if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
        echo "$file: $layer/ may not include $target"
        faults=1
      fi
      [ "$folder" = "$layer" ] || edges[$layer]+=" $folder"
    done <"$file"
  done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

  # No circle between folders, whatever the table above allows: follow the includes found from
  # each folder and never come back to it.
  local start seen next from to
  for start in "${layers[@]}"; do
    seen=" "
    next="${edges[$start]:-}"
    while [ -n "${next// /}" ]; do
      local frontier=""
      for to in $next; do
        [[ $seen == *" $to "* ]] && continue
        seen+="$to "
        frontier+=" ${edges[$to]:-}"
      done
      next=$frontier
      [[ $seen == *" $start "* ]] && break
    done
    if [[ $seen == *" $start "* ]]; then
      echo "$start/: its includes lead back to it through$seen"
      faults=1
    fi
  done
  # No circle between files either: a header and its source are one unit, and the units'
  # includes sorted in order leave no loop.
  local pairs="" unit
  while IFS= read -r file; do
    unit=${file#"$root/src/"}
    unit=${unit%.*}
    while IFS= read -r target; do
      target=${target%.*}
      [ "$target" = "$unit" ] || pairs+="$unit $target"$'\n'
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  if ! tsort <<<"$pairs" >/dev/null 2>"$root/.tsort"; then
    echo "files include each other in a circle: $(grep -v 'input contains a loop' "$root/.tsort" | sed 's/^tsort: //' | tr '\n' ' ')"
    faults=1
  fi
  rm -f "$root/.tsort"
  return $faults
}

# A tree with one fault of each kind.
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample"/src/{app,display,settings,alarm,help} "$sample"/src/platform/{base,ini,window}
printf '#include "app/form1.h"\n' >"$sample/src/display/view.cpp"
printf '#include "settings/clock_settings.h"\n' >"$sample/src/platform/base/lib.cpp"
printf '#include <help/form2.h>\n' >"$sample/src/platform/ini/other.cpp"
printf '#include "platform/ini/ini_file.h"\n' >"$sample/src/platform/window/place.cpp"
printf '#include "platform/base/lib.h"\n' >"$sample/src/platform/loose.cpp"
printf '#include "../app/form1.h"\n' >"$sample/src/help/page.cpp"
printf '  #  include "alarm/alarm.h"\n' >"$sample/src/settings/model.h"
printf '#include "settings/model.h"\n' >"$sample/src/alarm/alarm.h"
printf '#include "display/view.h"\n#include "platform/ini/lib.h"\n#include <QWidget>\n' \
  >"$sample/src/app/window.cpp"
printf '#include "platform/base/lib.h"\n#include <sys/stat.h>\n' >"$sample/src/platform/ini/fine.cpp"
printf '#include "display/clock.h"\n' >"$sample/src/display/face.cpp"
printf '#include "display/face.h"\n' >"$sample/src/display/clock.cpp"
if found=$(check_tree "$sample"); then
  echo "test_layers: the check found nothing in a tree full of faults" >&2
  exit 1
fi
for fault in 'display/view.cpp: display/ may not include app/form1.h' \
             'platform/base/lib.cpp: platform/base/ may not include settings/clock_settings.h' \
             'platform/ini/other.cpp: platform/ini/ may not include help/form2.h' \
             'platform/window/place.cpp: platform/window/ may not include platform/ini/ini_file.h' \
             'platform/loose.cpp: a folder that is no layer' \
             'help/page.cpp: includes "../app/form1.h"' \
             'settings/model.h: settings/ may not include alarm/alarm.h' \
             'alarm/alarm.h: alarm/ may not include settings/model.h' \
             'settings/: its includes lead back to it' \
             'alarm/: its includes lead back to it' \
             'files include each other in a circle'; do
  grep -qF "$fault" <<<"$found" || { echo "test_layers: the check missed: $fault" >&2; echo "$found" >&2; exit 1; }
done
if grep -q -e 'app/window.cpp' -e 'platform/ini/fine.cpp' <<<"$found"; then
  echo "test_layers: the check faulted an allowed include:" >&2
  echo "$found" >&2
  exit 1
fi

if ! found=$(check_tree "$source_dir"); then
  echo "test_layers: includes against the layers:" >&2
  echo "$found" >&2
  exit 1
fi
echo "test_layers: $(find "$source_dir/src" -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l) files include along the layers"
