# ZUV utilities: ZUVKBD and ZUVSTAT for DOS (.COM) and for Linux terminals.
#   make        build everything (terminal, headless and DOS programs)
#   make run    open ZUVKBD in this terminal on a working copy of the default layout
#   make test   build everything and run every test
#   make dist   the DOS distribution build/dist/zuv-dos.zip (a FreeDOS package)
#   make run-dos  DOSBox in a window with the driver loaded and ZUVKBD started
#   make install  install the Linux programs (PREFIX, default /usr/local; DESTDIR)
#   make uninstall  take away again what make install put there (the same PREFIX, DESTDIR)
#   make deb    a Debian package of the same, in build/host/packages
#   make layout layouts/ZUV.KBD made again from its table layouts/zuv.txt
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: all deps deps-test deps-run-dos host dos sanitize test run dist run-dos clean install uninstall deb layout

all: host dos

# The Debian packages building needs; the tests' own come only with make test
# (tools/install-deps --list shows each set).
deps:
	@tools/install-deps

deps-test:
	@tools/install-deps --test

deps-run-dos:
	@tools/install-deps --run-dos

host: deps
	cmake -S . -B build/host $(CMAKE_FLAGS)
	cmake --build build/host -j $(JOBS)

dos: deps
	cmake -S . -B build/dos -DZUV_MACHINE=dos -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/dos/toolchain.cmake
	cmake --build build/dos -j $(JOBS)

sanitize: deps
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZUV_SANITIZE=ON
	cmake --build build/sanitize -j $(JOBS)

# The host tests, the sanitized tests, the DOS runs and the kernel machines side by side
# (tests/run-stages).
test: deps-test all sanitize
	tests/run-stages --jobs $(JOBS)

run: all
	@mkdir -p build/run
	@cp layouts/ZUV.KBD build/run/ZUV.KBD
	cd build/run && ../host/zuvkbd

dist: dos
	tools/make-dist build/dos build/dist/zuv-dos.zip

run-dos: deps-run-dos dos
	@mkdir -p build/run-dos
	cp build/dos/ZUV.COM build/dos/ZUVKBD.COM build/dos/ZUVSTAT.COM build/run-dos/
	cp layouts/ZUV.KBD build/run-dos/ZUV.KBD
	dosbox -c "mount c $(CURDIR)/build/run-dos" -c "c:" -c "ZUV" -c "ZUVKBD"

install: host
	DESTDIR="$(DESTDIR)" packaging/installed-tree install build/host "$(PREFIX)"

uninstall: host
	DESTDIR="$(DESTDIR)" packaging/installed-tree uninstall build/host "$(PREFIX)"

deb: host
	cpack --config build/host/CPackConfig.cmake -B build/host/packages

layout: host
	build/host/zuvkeymap import layouts/zuv.txt layouts/ZUV.KBD

clean:
	rm -rf build
