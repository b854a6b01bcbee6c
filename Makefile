# Finorda: `make run` prepares the program folder Finorda/ and starts the
# program; `make test` builds and runs every test. Both install what is missing.
# `make test-sanitizers` runs the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, `make fuzz` a long fuzz run in that build.
BUILD ?= build
SAN_BUILD ?= build-san
CARTELLA := Finorda
JOBS ?= 2
FUZZ_ITERAZIONI ?= 200000

# ccache keeps compiled files in one folder outside the checkout, so that a
# fresh clone on the same machine builds from what an earlier one compiled.
CCACHE_DIR ?= /var/tmp/finorda-ccache
export CCACHE_DIR
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# On a miss, the compiler's own list of headers stands in for a second run of
# the preprocessor: a cold cache then costs little more than no cache.
export CCACHE_DEPEND := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE ?= 4G
LANCIATORE := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The program and the tests: optimised, without debugging information.
OTTIMIZZAZIONE := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"

# The sanitizer build uses clang where it is installed (the install script
# installs it): it compiles this code base in about half the time, and its
# UndefinedBehaviorSanitizer also sees the overflow of an int product of two
# 16-bit values, which GCC's narrows away before it checks.
SAN_COMPILATORE = $(shell command -v clang++ >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER=clang++)
# Any report of the sanitizers stops the program at once, so its test fails.
SANITIZZATORI := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SAN_AMBIENTE := ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

.PHONY: run test build deps cartella clean build-sanitizers test-sanitizers fuzz bench deb

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(OTTIMIZZAZIONE) $(LANCIATORE) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

cartella: build
	@bash scripts/prepara-cartella.sh $(BUILD) $(CARTELLA)

run: cartella
	@cd $(CARTELLA) && ./finorda

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build-sanitizers: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
		$(SAN_COMPILATORE) $(LANCIATORE) -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DFINORDA_DOCUMENTI=OFF \
		-DCMAKE_CXX_FLAGS="$(SANITIZZATORI)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@$(SAN_AMBIENTE) cmake --build $(SAN_BUILD) -j$(JOBS)

test-sanitizers: build-sanitizers
	@cd $(SAN_BUILD) && $(SAN_AMBIENTE) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# FINORDA_FUZZ_SEME=n chooses another seed. A long run outlasts the five
# minutes that QtTest gives a test function by default.
fuzz: build-sanitizers
	@cd $(SAN_BUILD) && $(SAN_AMBIENTE) FINORDA_FUZZ_ITERAZIONI=$(FUZZ_ITERAZIONI) QT_QPA_PLATFORM=offscreen \
		QTEST_FUNCTION_TIMEOUT=86400000 ctest --output-on-failure -j$(JOBS) -R '^fuzz_'

# The benchmarks (bench/), which the tests do not build.
bench: build
	@cmake --build $(BUILD) -j$(JOBS) --target bench
# The Debian package finorda_VERSION_amd64.deb (CPack), copied here, then
# checked: its desktop entry, its AppStream metadata, lintian. It is built in
# a folder of its own with Debian's flags (dpkg-buildflags, every hardening
# feature), only what the package holds (no tests), and the same at every
# build of the same sources, in whichever folder: every time in it is
# SOURCE_DATE_EPOCH, by default the time of the last commit, and the build
# folder's path never reaches the programs. The folder is made anew each
# time, so that nothing made with another SOURCE_DATE_EPOCH (the resources'
# times, the guide's date) stays in it; ccache keeps the compiling short.
DEB_BUILD ?= build-deb
EPOCA = $(or $(SOURCE_DATE_EPOCH),$(shell git log -1 --format=%ct 2>/dev/null),0)
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: deps
	@rm -rf $(DEB_BUILD)
	@SOURCE_DATE_EPOCH=$(EPOCA) cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DFINORDA_TEST=OFF \
		-DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS) -DNDEBUG \
		-ffile-prefix-map=$(abspath $(DEB_BUILD))=build-deb" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" $(LANCIATORE) >/dev/null
	@SOURCE_DATE_EPOCH=$(EPOCA) cmake --build $(DEB_BUILD) -j$(JOBS)
	@cd $(DEB_BUILD) && rm -f finorda_*.deb && SOURCE_DATE_EPOCH=$(EPOCA) cpack -G DEB >/dev/null
	@rm -f finorda_*_amd64.deb && cp $(DEB_BUILD)/finorda_*_amd64.deb .
	@desktop-file-validate packaging/it.finorda.Finorda.desktop
	@appstreamcli validate --no-net --explain packaging/it.finorda.Finorda.metainfo.xml >/dev/null
	@lintian --fail-on error finorda_*_amd64.deb
	@ls finorda_*_amd64.deb

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(DEB_BUILD)
