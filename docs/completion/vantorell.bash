# bash completion for vantorell-play and vantorell. Installed under both names, so that
# bash-completion finds it for either command.

_vantorell_play() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --wav) COMPREPLY=($(compgen -f -X '!*.[wW][aA][vV]' -- "$cur") $(compgen -d -- "$cur") -) ; return ;;
    --raw) COMPREPLY=($(compgen -f -- "$cur") -) ; return ;;
    --rate) COMPREPLY=($(compgen -W '8000 11025 22050 32000 44100 48000 88200 96000 192000' -- "$cur")) ; return ;;
    --seconds|--repeat|--start|--order|--mute|--solo|--volume) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--info --wav --raw --rate --seconds --repeat --loop --start
      --order --mute --solo --builtin --shuffle --volume --paused --help --version' -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -X '!*.[xX][mM]' -- "$cur") $(compgen -d -- "$cur"))
}

_vantorell() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --music) COMPREPLY=($(compgen -f -X '!*.[xX][mM]' -- "$cur") $(compgen -d -- "$cur")) ; return ;;
    --png) COMPREPLY=($(compgen -f -X '!*.[pP][nN][gG]' -- "$cur") $(compgen -d -- "$cur")) ; return ;;
    --encoding) COMPREPLY=($(compgen -W 'cp437 utf-8 utf-16 latin-1' -- "$cur")) ; return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--music --encoding --png --text --help --version' -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -X '!*.[nN][fF][oO]' -- "$cur") $(compgen -d -- "$cur"))
}

complete -o filenames -F _vantorell_play vantorell-play
complete -o filenames -F _vantorell vantorell
