# The user's entry point: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
TSAN := build/tsan
CONFIGURE := cmake -G Ninja -Wno-dev

.PHONY: run test all deps release-build clean fuzz update

run: deps all
	./bin/vexmor

all: deps release-build
	cmake --install $(RELEASE) --prefix $(CURDIR) >/dev/null

release-build:
	$(CONFIGURE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

# The thread tests run a second time under ThreadSanitizer, without address-space
# randomisation: g++ 12's ThreadSanitizer cannot map its shadow memory on kernels
# that randomise with more bits.
test: deps
	$(CONFIGURE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=address,undefined -DVX_BENCH=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) --timeout 300
	$(CONFIGURE) -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=thread -DVX_BENCH=OFF >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target thread_tests
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1 setarch $$(uname -m) -R ctest --output-on-failure -j $(JOBS) -L threads --timeout 300

# Each fuzz target runs FUZZ_SECONDS under AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from its seed corpus; what it learns
# stays in build/fuzz/corpus, a crashing input lands in build/fuzz/findings.
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(patsubst tests/fuzz/%_fuzz.cpp,%,$(wildcard tests/fuzz/*_fuzz.cpp))

fuzz: deps
	CC=clang CXX=clang++ $(CONFIGURE) -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=address,undefined -DVX_FUZZ=ON -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	@mkdir -p $(FUZZ)/findings
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ)/corpus/$$target; \
	  echo "fuzz: $$target for $(FUZZ_SECONDS) s"; \
	  $(FUZZ)/tests/fuzz/fuzz_$$target $(FUZZ)/corpus/$$target tests/fuzz/corpus/$$target \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ)/findings/$$target- >$(FUZZ)/$$target.log 2>&1 \
	    || { tail -n 60 $(FUZZ)/$$target.log; echo "fuzz: $$target failed, see $(FUZZ)/$$target.log"; exit 1; }; \
	  grep -E '^stat::number_of_executed_units' $(FUZZ)/$$target.log || true; \
	done

deps:
	@./scripts/install-deps

# Run by the program after a rebuild of an upgraded version; nothing to do yet.
update:
	@:

clean:
	rm -rf build bin
