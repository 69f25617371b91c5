# The Windows package: `cmake --build build-win --target package` makes hvn.zip, which an
# organiser unpacks and uses as it is: hvn_gather.exe beside the programs, HVNL01.dll and
# hvn_check.exe, the sample gathering (drop its folder on hvn_gather.exe) with the
# listing and check report it gives, which the guide points to, and the guide
# in Japanese, doc/organiser.md as guide.txt: with a byte-order mark and CR LF, so that
# any Notepad shows it, with the pictures it shows.
install(TARGETS hvn_gather HVNR100 HVNR200 HVNR300 hvn_check HVNL01 RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample/kaiku.log
              ${PROJECT_SOURCE_DIR}/examples/sample/senku.log DESTINATION sample)
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample/expected/kekka.txt
              ${PROJECT_SOURCE_DIR}/examples/sample/expected/check.utf-8.txt
        DESTINATION sample/expected)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/organiser.md)
file(READ ${PROJECT_SOURCE_DIR}/doc/organiser.md guide)
string(REPLACE "\n" "\r\n" guide "${guide}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${PROJECT_BINARY_DIR}/guide.txt "${byte_order_mark}${guide}")
install(FILES ${PROJECT_BINARY_DIR}/guide.txt DESTINATION .)
# The pictures of the check report's page that the guide shows, beside it.
install(FILES ${PROJECT_SOURCE_DIR}/doc/check-page.png ${PROJECT_SOURCE_DIR}/doc/check-page-phone.png
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME hvn)
set(CPACK_PACKAGE_FILE_NAME hvn)
set(CPACK_STRIP_FILES ON)  # no debugging information for the organiser to download
include(CPack)
