# Finorda: `make run` prepares the program folder Finorda/ and starts the
# program; `make test` builds and runs every test. Both install what is missing.
BUILD ?= build
CARTELLA := Finorda
JOBS ?= 2

.PHONY: run test build deps cartella clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

cartella: build
	@bash scripts/prepara-cartella.sh $(BUILD) $(CARTELLA)

run: cartella
	@cd $(CARTELLA) && ./finorda

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD)
