# The two commands of the README, and a few more for developers.
#   make run    build the updater and open it on a sample course under Wine
#   make test   build every tree and run every test suite
#   make release dist/NBRUpdate.exe, signed where NBR_SIGN_PFX and
#               NBR_SIGN_PASSWORD_FILE name a certificate, and dist/SHA256SUMS
#   make faults the fault campaign: every operation of a run failed with every
#               error, and thousands of seeded plans, natively and under Wine
SHELL := /bin/bash
.PHONY: all bootstrap native asan windows wintest dist release test run bench fuzz faults clean

all: native

bootstrap:
	@tools/bootstrap.sh

native: bootstrap
	@tools/build.sh native

asan: bootstrap
	@tools/build.sh asan

windows: bootstrap
	@tools/build.sh win32

dist: windows
	@tools/build.sh dist

release: dist
	@tools/release.sh

test: bootstrap
	@tools/test.sh

run: dist
	@tools/run.sh

bench: bootstrap
	@tools/bench.sh

faults: bootstrap
	@tools/faults.sh

fuzz: bootstrap
	@tools/fuzz.sh $(or $(SECONDS),600)

clean:
	rm -rf build dist
