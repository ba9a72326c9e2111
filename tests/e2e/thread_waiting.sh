# The OpenMP threads spin 1000 turns before they sleep, unless the user
# chose otherwise: the GNU runtime
# reports its settings (OMP_DISPLAY_ENV=verbose) as it starts; the user's own
# OMP_WAIT_POLICY or GOMP_SPINCOUNT wins; and the program, and a command it
# runs ("$ env"), see the environment the program was given.
. "$(dirname "$0")/e2e_lib.sh"

run() {
  printf '$ env > env.txt\nEXIT\nYES\n' | env "$@" OMP_DISPLAY_ENV=verbose "$KYTRO" -nogr -com > out 2>&1 ||
    fail "kytro failed ($*)"
}

run KYTRO_E2E_MARK=1
if ! grep -Fq "GOMP_SPINCOUNT = " out; then
  echo "Not the GNU OpenMP runtime: skipped"
  exit 77
fi
expect_line out "  OMP_WAIT_POLICY = 'PASSIVE'"
expect_line out "  GOMP_SPINCOUNT = '1000'"
[ -f env.txt ] || fail "the command was not run"
expect_no_text env.txt "GOMP_SPINCOUNT"
expect_line env.txt "KYTRO_E2E_MARK=1"
# Every variable as given (the shell sets its own _, PWD, OLDPWD and SHLVL).
env | grep -Ev '^(_|PWD|OLDPWD|SHLVL)=' | sort > given.txt
grep -Ev '^(_|PWD|OLDPWD|SHLVL|KYTRO_E2E_MARK|OMP_DISPLAY_ENV)=' env.txt | sort > seen.txt
diff given.txt seen.txt > /dev/null || fail "the environment differs: $(diff given.txt seen.txt | head -5)"

# Without any variable the runtime's wait is left to it.
run -i OMP_DISPLAY_ENV=verbose
expect_line out "  GOMP_SPINCOUNT = '300000'"

# The user's own choices.
run OMP_WAIT_POLICY=active
expect_line out "  OMP_WAIT_POLICY = 'ACTIVE'"
expect_line out "  GOMP_SPINCOUNT = '30000000000'"
expect_line env.txt "OMP_WAIT_POLICY=active"
run OMP_WAIT_POLICY=passive
expect_line out "  GOMP_SPINCOUNT = '0'"
run GOMP_SPINCOUNT=5000
expect_line out "  GOMP_SPINCOUNT = '5000'"
run OMP_NUM_THREADS=3
expect_line out "  OMP_NUM_THREADS = '3'"
expect_line out "  GOMP_SPINCOUNT = '1000'"
finish
