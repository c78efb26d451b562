# The HTTP client's https requests use the system's OpenSSL.
find_package(OpenSSL REQUIRED)
target_link_libraries(TavikSynth PRIVATE OpenSSL::SSL OpenSSL::Crypto)
# The network tests make their certificates and run a TLS server of their own.
if(TARGET tavik_tests)
    target_link_libraries(tavik_tests PRIVATE OpenSSL::SSL OpenSSL::Crypto)
endif()
