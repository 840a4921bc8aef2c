wexo_add_bench(bench_insights SOURCES bench_insights.cpp DEPS wexo_ui)
