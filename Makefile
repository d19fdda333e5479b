# Entry points for people and CI. Each target installs what it needs first.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= $(HOME)/Orbilo

.PHONY: deps configure build test run dist deb clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	./scripts/check-format
	./scripts/check-links
	./scripts/check-includes
	rm -rf $(BUILD)/sandboxes
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	./scripts/check-test-stores $(BUILD)

# The planner on the demo file in $(DEMO): the demo file is made there when it
# is missing; a file that is there already keeps the user's changes.
run: build
	mkdir -p "$(DEMO)"
	"$(abspath $(BUILD))/src/tools/orbilo-demo/orbilo-demo" "$(DEMO)"
	cd "$(DEMO)" && "$(abspath $(BUILD))/src/shell/app/orbilo" demo.dt

dist: build
	cmake --build $(BUILD) --target dist

# The Debian package, in $(BUILD): stripped programs, dependencies computed
# by dpkg-shlibdeps.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
