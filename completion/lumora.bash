# bash completion for lumora, lumora check and lumora export: the commands, their options, and
# for PATH the folders, archives and disk images an issue can come in.

# The name endings of the archives and disk images lumora reads (it tells them by their
# contents; the names only narrow what is offered).
_lumora_issue_files='zip|lha|lzh|arj|7z|cab|iso|tar|tgz|tbz|tbz2|txz|gz|bz2|xz|img|ima'

# Options of each command, as its --help names them.
_lumora_reader_options='--help --version'
_lumora_check_options='--format=text --format=json --strict --fix --dry-run --help'
_lumora_export_options='--output --force --time --no-programs --program-entries --program-time --keys
    --run-in-browser --help'
# The options of lumora export that take a value as the next word.
_lumora_export_valued='--output|--time|--program-time|--keys'

_lumora()
{
    local cur prev words cword split
    _init_completion -s || return

    # The command, when the first argument names one; its arguments start after it.
    local command='' first=1
    if [[ $cword -gt 1 && ( ${words[1]} == check || ${words[1]} == export ) ]]; then
        command=${words[1]}
        first=2
    fi

    # The value of an option.
    case $command:$prev in
        check:--format)
            COMPREPLY=($(compgen -W 'text json' -- "$cur"))
            return
            ;;
        export:--output)
            _filedir -d
            return
            ;;
        export:--keys)
            _filedir
            return
            ;;
        export:--time | export:--program-time)
            return
            ;;
    esac

    # What stands before the word: the end of the options (--), and a PATH already given.
    local i options_ended='' path_given=''
    for ((i = first; i < cword; i++)); do
        if [[ -z $options_ended && ${words[i]} == -- ]]; then
            options_ended=1
        elif [[ -n $options_ended || ${words[i]} != -* ]]; then
            # The value after a separate option of lumora export is no PATH.
            [[ $command == export && -z $options_ended && ${words[i - 1]} == @($_lumora_export_valued) ]] \
                && continue
            path_given=1
        fi
    done

    if [[ -z $options_ended && $cur == -* ]]; then
        local options
        case $command in
            check) options=$_lumora_check_options ;;
            export) options=$_lumora_export_options ;;
            *) options=$_lumora_reader_options ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    [[ -n $path_given ]] && return
    if [[ -z $command && $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W 'check export' -- "$cur"))
    fi
    _filedir "$_lumora_issue_files"
} &&
    complete -F _lumora lumora
