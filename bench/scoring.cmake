wexo_add_bench(bench_scoring SOURCES bench_scoring.cpp DEPS wexo_domain Qt6::Test)
