# Array sizes at the keyboard: the dimension option, an undecodable one, the
# prompts and their defaults, and the user escape at start-up.
. "$(dirname "$0")/e2e_lib.sh"

printf 'EXIT\nYES\n' | "$KYTRO" -nogr -dim1024x2048 > out 2>&1
expect_no_text out "DIMENSION FOR ARRAYS"
expect_key DIM1_DATA 1024
expect_key DIM2_DATA 2048

rm -f "$HOME/.kytro.def"
printf '2048\n\\\\\n' | "$KYTRO" -nogr -dim1024xabc > out 2>&1
[ $? -eq 0 ] || fail "exit code after the escape"
expect_line out "WARNING: Command line option to set program array sizes could not be"
expect_line out "         decoded successfully"
expect_text out "X DIMENSION FOR ARRAYS (Range: 1 to 1000000) [512]:"
expect_text out "Y DIMENSION FOR ARRAYS (Range: 1 to 1000000) [2464]:"
expect_text out "NOTE: \"User escape\" issued on start-up"
expect_line out "      Exit from KYTRO: Bye !"
expect_no_text out "INFO: BYE"
expect_no_text out "Main menu"
[ ! -e "$HOME/.kytro.def" ] || fail "defaults file written after the escape"

# The prompts offer the stored sizes and store the answers; a variance
# question follows.
printf 'DIM1_DATA\n300\nDIM2_DATA\n200\n' > "$HOME/.kytro.def.src"
{ echo "DATABASE DEFAULT VALUES FILE"; echo "!!! DO NOT ALTER YOURSELF !!!"; cat "$HOME/.kytro.def.src"; } \
  > "$HOME/.kytro.def"
printf '\n64\nNO\nEXIT\nYES\n' | "$KYTRO" -nogr > out 2>&1
expect_text out "X DIMENSION FOR ARRAYS (Range: 1 to 1000000) [300]:"
expect_text out "Y DIMENSION FOR ARRAYS (Range: 1 to 1000000) [300]:"
expect_text out "CREATE VARIANCE ARRAYS [NO]:"
expect_key DIM1_DATA 300
expect_key DIM2_DATA 64
finish
