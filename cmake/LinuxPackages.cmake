# The Linux downloads, both of the bundles as shipped (the modules without their debugging
# information), the standalone application and the factory presets: the Debian package, for
# /usr/lib/vst3, /usr/lib/lv2, /usr/lib/clap, /usr/bin and /usr/share/vst3/presets, and the
# tarball, for installing by hand into ~/.vst3, ~/.lv2 and ~/.clap. The LV2 bundle comes with the builds that
# make it (native ones). Written to packages/ in the build folder, where scripts/package.sh
# collects them into dist/. Their names carry the project version, the tarball's also the
# processor. A cross build (arm64) makes the tarball alone: the package's checks install
# it with apt and run it in Ardour, which only a native build can do.
include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartyNotices.cmake)

set(BRAK_DEB_PACKAGE brakmoor2.3)
include(${CMAKE_CURRENT_LIST_DIR}/PackagesFolder.cmake)
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(BRAK_DEB_FILE ${BRAK_PACKAGES_DIR}/${BRAK_DEB_PACKAGE}_${PROJECT_VERSION}_amd64.deb)
endif()
set(BRAK_TARBALL_FILE
    ${BRAK_PACKAGES_DIR}/Brakmoor2_3-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}.tar.gz)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

brak_keep_only_packages(${BRAK_DEB_FILE} ${BRAK_TARBALL_FILE})
set(_work ${CMAKE_BINARY_DIR}/packaging)
set(_shipped ${_work}/bundle/${BRAK_BUNDLE_NAME})
set(_shipped_stamp ${_work}/bundle.stamp)

if(BRAK_DEB_FILE)
  find_program(BRAK_DPKG_DEB dpkg-deb REQUIRED)
endif()
find_program(BRAK_DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)

# Every file of both packages is dated by the newest changelog entry, as Debian's own
# builds do, so that the same sources give the same packages.
execute_process(COMMAND ${BRAK_DPKG_PARSECHANGELOG} -l ${_packaging}/debian/changelog -S Timestamp
  OUTPUT_VARIABLE BRAK_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_packaging}/debian/changelog)

# The shipped bundle: the built one with the module stripped as Debian strips shared
# objects (symbols not needed for linking, the .comment and .note sections).
file(GLOB _bundle_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resource/bundle/*)
add_custom_command(OUTPUT ${_shipped_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shipped}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAK_BUNDLE_DIR} ${_shipped}
  # CMake's strip is the target's (a cross build's tool chain names its own).
  COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
          ${_shipped}/Contents/${BRAK_ARCH_DIR}/$<TARGET_FILE_NAME:Brakmoor2_3>
  COMMAND ${CMAKE_COMMAND} -E touch ${_shipped_stamp}
  DEPENDS Brakmoor2_3 $<TARGET_FILE:Brakmoor2_3> ${_bundle_resources}
  COMMENT "Stripping the shipped bundle"
  VERBATIM)

# The LV2 bundle as shipped, stripped in the same way.
set(_shipped_lv2)
set(_shipped_lv2_stamp)
if(TARGET Brakmoor2_3_lv2)
  set(_shipped_lv2 ${_work}/bundle/${BRAK_LV2_BUNDLE_NAME})
  set(_shipped_lv2_stamp ${_work}/bundle-lv2.stamp)
  # The editor's UI module, where the build makes one, is stripped too.
  set(_shipped_lv2_modules ${_shipped_lv2}/$<TARGET_FILE_NAME:Brakmoor2_3_lv2>)
  set(_shipped_lv2_depends Brakmoor2_3_lv2 $<TARGET_FILE:Brakmoor2_3_lv2>)
  if(TARGET Brakmoor2_3_lv2ui)
    list(APPEND _shipped_lv2_modules ${_shipped_lv2}/$<TARGET_FILE_NAME:Brakmoor2_3_lv2ui>)
    list(APPEND _shipped_lv2_depends Brakmoor2_3_lv2ui $<TARGET_FILE:Brakmoor2_3_lv2ui>)
  endif()
  add_custom_command(OUTPUT ${_shipped_lv2_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shipped_lv2}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAK_LV2_BUNDLE_DIR} ${_shipped_lv2}
    COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
            ${_shipped_lv2_modules}
    COMMAND ${CMAKE_COMMAND} -E touch ${_shipped_lv2_stamp}
    DEPENDS ${_shipped_lv2_depends} brak_lv2_description
    COMMENT "Stripping the shipped LV2 bundle"
    VERBATIM)
endif()

# The CLAP module as shipped, stripped in the same way, with its resources folder: both go
# to the packages through --clap (the folder holding them).
set(_shipped_clap)
set(_shipped_clap_stamp)
set(_clap_option)
if(TARGET Brakmoor2_3_clap)
  set(_shipped_clap ${_work}/bundle/clap)
  set(_shipped_clap_stamp ${_work}/bundle-clap.stamp)
  add_custom_command(OUTPUT ${_shipped_clap_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shipped_clap}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAK_CLAP_DIR} ${_shipped_clap}
    COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
            ${_shipped_clap}/$<TARGET_FILE_NAME:Brakmoor2_3_clap>
    COMMAND ${CMAKE_COMMAND} -E touch ${_shipped_clap_stamp}
    DEPENDS Brakmoor2_3_clap $<TARGET_FILE:Brakmoor2_3_clap> ${_bundle_resources}
    COMMENT "Stripping the shipped CLAP module"
    VERBATIM)
  set(_clap_option --clap ${_shipped_clap})
endif()

set(_lv2_option)
if(_shipped_lv2)
  set(_lv2_option --lv2 ${_shipped_lv2})
endif()

# The standalone application as shipped, where the build makes one: the program stripped,
# with the editor's picture, its desktop entry, icon and manual page
# (resource/standalone/).
set(_standalone_option)
set(_shipped_standalone_stamp)
if(TARGET brak_standalone_app)
  set(_shipped_standalone ${_work}/standalone)
  set(_shipped_standalone_stamp ${_work}/standalone.stamp)
  file(GLOB _standalone_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resource/standalone/*)
  add_custom_command(OUTPUT ${_shipped_standalone_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shipped_standalone}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_shipped_standalone}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brak_standalone_app>
            ${PROJECT_SOURCE_DIR}/resource/bundle/background.png ${_standalone_resources}
            ${_shipped_standalone}
    COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
            ${_shipped_standalone}/$<TARGET_FILE_NAME:brak_standalone_app>
    COMMAND ${CMAKE_COMMAND} -E touch ${_shipped_standalone_stamp}
    DEPENDS brak_standalone_app $<TARGET_FILE:brak_standalone_app> ${_standalone_resources}
    COMMENT "Stripping the shipped standalone application"
    VERBATIM)
  set(_standalone_option --standalone ${_shipped_standalone})
endif()

if(BRAK_DEB_FILE)
  add_custom_command(OUTPUT ${BRAK_DEB_FILE}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${BRAK_SOURCE_DATE_EPOCH}
            bash ${_packaging}/debian/make-deb.sh ${_shipped} ${BRAK_DEB_PACKAGE} ${PROJECT_VERSION}
            ${_packaging}/eula.txt ${BRAK_THIRD_PARTY_NOTICES} ${_work}/deb ${BRAK_DEB_FILE}
            ${_lv2_option} ${_clap_option} ${_standalone_option} --presets ${BRAK_PRESET_DIR}
    DEPENDS ${_shipped_stamp} ${_shipped_lv2_stamp} ${_shipped_clap_stamp} ${_shipped_standalone_stamp}
            ${BRAK_FACTORY_PRESET_FILES} ${_packaging}/debian/make-deb.sh ${_packaging}/debian/control.in
            ${_packaging}/debian/changelog ${_packaging}/eula.txt ${BRAK_THIRD_PARTY_NOTICES}
    COMMENT "Packing ${BRAK_DEB_FILE}"
    VERBATIM)
endif()

add_custom_command(OUTPUT ${BRAK_TARBALL_FILE}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${BRAK_SOURCE_DATE_EPOCH}
          bash ${_packaging}/linux/make-tarball.sh ${_shipped} ${BRAK_ARCH_DIR} ${_packaging}/eula.txt
          ${BRAK_THIRD_PARTY_NOTICES} ${_work}/tarball ${BRAK_TARBALL_FILE}
          ${_lv2_option} ${_clap_option} ${_standalone_option} --presets ${BRAK_PRESET_DIR}
  DEPENDS ${_shipped_stamp} ${_shipped_lv2_stamp} ${_shipped_clap_stamp} ${_shipped_standalone_stamp}
          ${BRAK_FACTORY_PRESET_FILES} ${_packaging}/linux/make-tarball.sh ${_packaging}/linux/INSTALL.txt
          ${_packaging}/eula.txt ${BRAK_THIRD_PARTY_NOTICES}
  COMMENT "Packing ${BRAK_TARBALL_FILE}"
  VERBATIM)

add_custom_target(brak_linux_packages ALL DEPENDS ${BRAK_TARBALL_FILE} ${BRAK_DEB_FILE})
