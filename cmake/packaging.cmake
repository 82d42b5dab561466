# Where `cmake --install` puts the programs, their manual pages and the
# README: the usual places under the prefix. scripts/dist stages the Debian
# package from this and the Windows zip from the Windows build.
include(GNUInstallDirs)
install(TARGETS notein ${TOOL_NAMES} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  set(NOTEIN_MANUAL_PAGES ${CMAKE_SOURCE_DIR}/docs/man/notein.1 ${CMAKE_SOURCE_DIR}/docs/man/paf-make.1
                          ${CMAKE_SOURCE_DIR}/docs/man/paf-notes.1)
  install(FILES ${NOTEIN_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  if(NOTEIN_TESTS)
    # The manual pages are checked as mandoc reads them: warnings are faults.
    add_test(NAME manual_pages COMMAND mandoc -Tlint -Wwarning ${NOTEIN_MANUAL_PAGES})
    add_test(NAME manual_page_options COMMAND sh ${CMAKE_SOURCE_DIR}/tests/scripts/manual_options_test.sh
             $<TARGET_FILE:notein> $<TARGET_FILE_DIR:notein>/paf-notes ${CMAKE_SOURCE_DIR}/docs/man)
    # A copied or moved tree builds afresh.
    add_test(NAME stale_build_folders COMMAND sh ${CMAKE_SOURCE_DIR}/tests/scripts/stale_build_test.sh ${CMAKE_SOURCE_DIR})
  endif()
endif()
