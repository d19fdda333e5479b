# Entry points for people and CI. Each target installs what it needs first.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= $(HOME)/Orbilo

.PHONY: deps configure build test run dist clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	rm -rf $(BUILD)/sandboxes
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

dist: build
	cmake --build $(BUILD) --target dist

clean:
	rm -rf $(BUILD)
