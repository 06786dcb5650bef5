# The Debian package, made by tools/make-package.sh from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <developers@quorvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check the links and skeleton of web pages")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvel examines HTML pages: it lists every object a page links to, checks
that each local one exists and stays within a size limit, checks that the page
has its skeleton tags, rates the page from 1 to 5 and writes a log. Broken links
can be repaired from page templates.
.
The package holds the desktop program quorvel and the command-line program
quorvel-check for whole sites and CI jobs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUORVEL_BUILD_GUI)
  # Qt loads the platform plugin that draws windows, so no library names it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
# libcurl is loaded only when web links are asked, so dpkg-shlibdeps cannot
# see it, and every other run works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libcurl4)
include(CPack)

if(QUORVEL_BUILD_TESTS)
  add_test(NAME package_installs_and_runs
           COMMAND ${PROJECT_SOURCE_DIR}/tests/package_test.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/examples/site/index.htm)
  set_tests_properties(package_installs_and_runs PROPERTIES TIMEOUT 600)
endif()
