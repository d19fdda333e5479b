# Entry points for people and CI. Each target installs what it needs first.
BUILD ?= build
# The sanitizer build beside it: the store's and the calendar's tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, with the invariants that
# the page cache and AppState state checked on every call; the tests of the
# row filler, the file dialog, start-up and orbilo-termine drive the places
# that change AppState's stores and rows.
ASAN_BUILD ?= $(BUILD)/asan
SANITIZED_TESTS = store_tests store_access_tests store_access_engine_tests calendar_tests \
  appstate_invariant_tests planner_rows_tests dialogs_test shell_startup_tests termine_tests
# Each binary's tests carry its name as their label.
empty :=
space := $(empty) $(empty)
SANITIZED_LABELS = ^($(subst $(space),|,$(strip $(SANITIZED_TESTS))))$$
JOBS  ?= $(shell nproc)
DEMO  ?= $(HOME)/Orbilo

.PHONY: deps configure build test sanitize-test lint run dist deb clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# CI's command: warnings are errors here.
test: CMAKE_FLAGS += -DORBILO_WERROR=ON
test: build
	./scripts/check-format
	./scripts/check-links
	./scripts/check-includes
	./scripts/check-names
	rm -rf $(BUILD)/sandboxes
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	./scripts/check-test-stores $(BUILD)
	$(MAKE) sanitize-test

sanitize-test: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DORBILO_SANITIZE=ON -DORBILO_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(SANITIZED_TESTS) store_lock_helper
	rm -rf $(ASAN_BUILD)/sandboxes
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L '$(SANITIZED_LABELS)'

# clang-tidy over every file of the build (bugprone-*, performance-*; see
# .clang-tidy). Not part of make test: it takes minutes.
lint: build
	./scripts/run-clang-tidy $(BUILD)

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
