# The user's entry point: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
TSAN := build/tsan
CONFIGURE := cmake -G Ninja -Wno-dev

.PHONY: run test all deps release-build clean update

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

deps:
	@./scripts/install-deps

# Run by the program after a rebuild of an upgraded version; nothing to do yet.
update:
	@:

clean:
	rm -rf build bin
