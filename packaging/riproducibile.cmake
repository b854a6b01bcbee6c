# Run by CPack once the files of the package are staged: every file, folder
# and link gets the time SOURCE_DATE_EPOCH, so that two builds of the same
# sources give the same package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "SOURCE_DATE_EPOCH non impostata: il pacchetto non sarebbe riproducibile (usare make deb)")
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -depth -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "impossibile fissare le date dei file del pacchetto")
endif()
