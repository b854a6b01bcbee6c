finorda_test_con(test_accesso finorda_ui ui/test_accesso.cpp)
finorda_test_con(test_flusso finorda_ui ui/test_flusso.cpp)
finorda_test_con(test_registro finorda_ui ui/test_registro.cpp)
finorda_test_con(test_controlli_schermi finorda_ui ui/test_controlli_schermi.cpp)
