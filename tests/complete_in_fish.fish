# Prints what a fish completion offers for each command line given (as typed
# up to the cursor), each list ended by a line "@@".
# Usage: fish --no-config tests/complete_in_fish.fish COMPLETION_FILE LINE...
source $argv[1]; or exit 1
for line in $argv[2..-1]
    complete -C "$line" | string replace -r '\t.*' ''
    echo @@
end
