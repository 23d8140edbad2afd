# Sourced by the scripts: answers --help and -h with "usage: NAME SYNOPSIS" and the script's
# header comment, and ends with 0 before anything is installed, built or run.
#   answer_help "SYNOPSIS" "$@"
answer_help() {
  local synopsis=$1
  shift
  case "${1:-}" in
    -h | --help) ;;
    *) return 0 ;;
  esac
  echo "usage: $(basename "$0") $synopsis"
  sed -n '2,${/^#/!q;s/^# \{0,1\}//p}' "$0"
  exit 0
}
