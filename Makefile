# The two commands of the README: `make run` and `make test` (`make test SANITIZE=1`, the
# suites under the sanitizers, as `make sanitize`, is how CI runs them).
BUILD ?= build
# make test builds apart: build type Test (no optimisation, no debug information), the libraries as
# unity builds; make run keeps its optimised program with debug information in $(BUILD).
TEST_BUILD ?= build-test
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build run test sanitize bench clean

deps:
	./scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The program and its report designs; the suites are built by make test, in their own folder.
build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target yardbooks stage_reports

run: build
	cd $(BUILD) && ./yardbooks

# Builds the suites in $(1) with the CMake options $(2) and runs every suite on SQLite,
# and once more on PostgreSQL when a local server can be started (YB_REQUIRE_PG=1 makes a
# missing server an error, as in CI).
define build_and_run_suites
	./scripts/deps.sh --with-postgres
	@if ./scripts/pg-up.sh; then pg=ON; else \
	  if [ "$${YB_REQUIRE_PG:-0}" = 1 ]; then echo "PostgreSQL could not be started" >&2; exit 1; fi; \
	  echo "No PostgreSQL server: running the SQLite pass only"; pg=OFF; fi; \
	cmake -S . -B $(1) $(GEN) -DCMAKE_BUILD_TYPE=Test -DYB_UNITY=ON $(2) -DYB_TEST_POSTGRES=$$pg && \
	cmake --build $(1) -j $(JOBS) && \
	cd $(1) && ctest --output-on-failure -j $(JOBS)
endef

# SANITIZE=1: the same suites built with AddressSanitizer and UndefinedBehaviorSanitizer
# (the libraries shared) in build-sanitize/, as make sanitize; CI runs them so, once.
ifeq ($(SANITIZE),1)
test: sanitize
else
test:
	$(call build_and_run_suites,$(TEST_BUILD),)
endif

# The same suites built with AddressSanitizer and UndefinedBehaviorSanitizer (the libraries
# shared) in build-sanitize/; a fault either finds, or a leak, fails its suite.
sanitize:
	$(call build_and_run_suites,$(SANITIZE_BUILD),-DYB_SANITIZE=ON)

# BUSY_YEAR_SCALE=10 (or a list, 1,10) also measures the busy year ten times as busy, beside
# the year of scale 1; YB_BENCH_TAG keeps one developer's PostgreSQL databases apart from
# another's (see bench/bench_busy_year.cpp).
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target bench_all
	cd $(BUILD) && for b in bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SANITIZE_BUILD)
