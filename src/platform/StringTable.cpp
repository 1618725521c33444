/*
 * Maps a text id to its English text: ids below 50001 are looked up by binary search in a sorted
 * table of single entries, and ids from 50001 up map two by two onto a country list. Text returns
 * a copy, and an empty string for any id that neither part knows.
 */
#include "StringTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// One numbered text; the views point at string literals, which live for the whole program, so the
// table never dangles.
struct Entry {
    // Key of the binary search; kTexts must keep it in rising order.
    int id;
    // Copied into a std::string by Text, so callers may keep the result as long as they like.
    std::string_view text;
};

// Texts with an id of their own, in rising order of id.
constexpr Entry kTexts[] = {
    {1000, "Test failed"},
    {1001, "Test done"},
    {1002, "Supervisor: Please load the brakeweightbasket appropriately. Click \"Start\" to begin."},
    {1004, "Subject: Accelerate to maximum speed"},
    {1005, "Supervisor: When the subject reaches maximum speed, drop the weightbasket"},
    {1006, "Supervisor: When the subject reaches maximum speed, drop the weightbasket and click \"Start Timer\" "
           "simultaneously"},
    {1007, "Subject: Continue pedaling at maximum speed till the end of the test"},
    {1008, "Click \"Restart\" to try again"},
    {1009, "Click \"Analysis\" to see the analysis of the test"},
    {1010, "Supervisor: The weightbasket will be dropped automatically at the pre-defined pedaling speed"},
    {1011, "Korvel Anaerobic Test"},
    {1012, "Brake Weight [lb]"},
    {1013, "Start"},
    {1014, "Restart"},
    {1015, "Start Timer"},
    {1016, "The analysis can not be performed. \nPossible reasons:\n- The test was not performed according to the "
           "protocol\n- Connection failure with the ergometer"},
    {2000, "Korvel Anaerobic Test Analysis"},
    {2001, "[lb]"},
    {2002, "Brake Weight"},
    {2003, "Weight in Test"},
    {2004, "Weight"},
    {2005, "[W/lb]"},
    {2006, "Power"},
    {2007, "Peak Power"},
    {2008, "Average Power"},
    {2009, "Minimum Power"},
    {2010, "Power Drop"},
    {2011, "[W/lb/s]"},
    {2012, "Time [s]"},
    {5014, "Test #"},
    {5015, "Subject"},
    {5016, "Date"},
    {5017, "[W/lb]"},
    {5018, "Peak Power"},
    {5019, "Avg. Power"},
    {5020, "Min. Power"},
    {5021, "Power Drop"},
    {7000, "Male"},
    {7001, "Female"},
    {7012, "Error converting"},
    {7013, "person content"},
    {7037, "Cannot load database"},
    {7038, "Directory doesn't exist!"},
    {7040, "Groups"},
    {7041, "Persons"},
    {7042, "Tests"},
    {7054, "Anaerobic"},
    {7056, "QVXManual.pdf not found!"},
    {7061, "TD"},
    {7071, "BW = Brake Weight [lb], TD = Test Duration"},
    {7072, "Failed to open COM-port"},
    {7078, "Date"},
    {7079, "tel."},
    {7080, "Unable to interpret the test data."},
    {7081, "Possible reasons:"},
    {7082, "- The test was not performed according to the protocol"},
    {7083, "- Connection failure with the ergometer"},
    {7084, "Time (s)"},
    {7085, "Power (W)"},
    {7086, "RPM"},
    {7087, "Peak Power (W/kg)"},
    {7088, "Power Drop (W)"},
    {7089, "Power Drop (W/kg)"},
    {7090, "Power Drop (W/s)"},
    {7091, "Power Drop (W/s/kg)"},
    {7093, "Supervisor: The test will start automatically when pedaling is started."},
    {7094, "Supervisor: Please load the brakeweightbasket appropriately and make sure that it's down. Click \"Start\" "
           "to begin."},
};
// Checked at compile time, because Text's binary search is only right on a table sorted by id; an
// entry out of place stops the build. Equal ids still pass the check, and the search then finds
// the first of them.
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }),
              "keep the texts in rising order of id");

// The country list: each name stands twice, as the stored name (odd id) and
// the shown name (the even id after it), starting at 50001. The last entry is
// no country, so it stands outside the alphabetical order.
constexpr int kFirstCountryId = 50001;
// The size is written out: with more names the build fails, with fewer the last slots hold empty
// views, and their ids then read as an empty text, just like unknown ids.
constexpr std::array<std::string_view, 238> kCountries = {
    "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla",
    "Antarctica", "Antigua And Barbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria",
    "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize",
    "Benin", "Bermuda", "Bhutan", "Bolivia", "Bosnia And Herzegowina", "Botswana", "Bouvet Island",
    "Brazil", "BritishIndian Ocean Territory", "Brunei Darussalam", "Bulgaria", "Burkina Faso",
    "Burundi", "Cambodia", "Cameroon", "Canada", "Cape Verde", "Cayman Islands",
    "Central African Republic", "Chad", "Chile", "China", "Christmas Island",
    "Cocos (Keeling) Islands", "Colombia", "Comoros", "Congo", "Cook Islands", "Costa Rica",
    "Cote D'Ivoire", "Croatia", "Cuba", "Cyprus", "Czech Republic", "Denmark", "Djibouti",
    "Dominica", "Dominican Republic", "East Timor", "Ecuador", "Egypt", "El Salvador",
    "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia", "Falkland Islands", "Faroe Islands",
    "Fiji", "Finland", "France", "France Metropolitan", "French Guiana", "French Polynesia",
    "French Southern Territories", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar",
    "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guinea", "Guinea-Bissau",
    "Guyana", "Haiti", "Heard And Mc Donald Islands", "Honduras", "Hong Kong", "Hungary",
    "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica",
    "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "Korea (North)", "Korea (South)",
    "Kuwait", "Kyrgyzstan", "Lao People's Republic", "Latvia", "Lebanon", "Lesotho", "Liberia",
    "Libyan Arab Jamahiriya", "Liechtenstein", "Lithuania", "Luxembourg", "Macau", "Macedonia",
    "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "Marshall Islands",
    "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova",
    "Monaco", "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru",
    "Nepal", "Netherlands", "Netherlands Antilles", "New Caledonia", "New Zealand", "Nicaragua",
    "Niger", "Nigeria", "Niue", "Norfolk Island", "Northern Mariana Islands", "Norway", "Oman",
    "Pakistan", "Palau", "Panama", "Papua New Guinea", "Paraguay", "Peru", "Philippines",
    "Pitcairn", "Poland", "Portugal", "Puerto Rico", "Qatar", "Reunion", "Romania",
    "Russian Federation", "Rwanda", "Saint Kitts And Nevis", "Saint Lucia",
    "Saint Vincent And The Grenadines", "Samoa", "San Marino", "Sao Tome And Principe",
    "Saudi Arabia", "Senegal", "Seychelles", "Sierra Leone", "Singapore", "Slovakia", "Slovenia",
    "Solomon Islands", "Somalia", "South Africa", "South Georgia", "Spain", "Sri Lanka",
    "St Helena", "St Pierre and Miquelon", "Sudan", "Suriname", "Svalbard And Jan Mayen Islands",
    "Swaziland", "Sweden", "Switzerland", "Syrian Arab Republic", "Taiwan", "Tajikistan",
    "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga", "Trinidad And Tobago", "Tunisia", "Turkey",
    "Turkmenistan", "Turks And Caicos Islands", "Tuvalu", "Uganda", "Ukraine",
    "United Arab Emirates", "United Kingdom", "United States", "Uruguay", "Uzbekistan", "Vanuatu",
    "Vatican City State", "Venezuela", "Viet Nam", "Virgin Islands (British)",
    "Virgin Islands (U.S.)", "Wallis And Futuna Islands", "Western Sahara", "Yemen", "Zaire",
    "Zambia", "Zimbabwe", "Other",
};

} // namespace

// An unknown id and an empty text look the same to the caller; none of the shown texts is empty.
std::string StringTable::Text(int id)
{
    // Every id below 50001, negative ones included, goes to the single-text table.
    if (id < kFirstCountryId) {
        // lower_bound gives the first entry whose id is not below the one asked for: for 1003 that
        // is the entry 1004.
        const auto found = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                            [](const Entry& entry, int key) { return entry.id < key; });
        // The match must be exact, so gaps such as 1003 and ids past 7094 read as an empty text.
        return found != std::end(kTexts) && found->id == id ? std::string(found->text) : std::string();
    }
    // Two ids share one name, so the offset is halved: 50001 and 50002 both give index 0,
    // Afghanistan, and 50003 gives index 1, Albania. The difference is never negative here, so the
    // cast keeps its value.
    const auto countryIndex = static_cast<std::size_t>(id - kFirstCountryId) / 2;
    // With 238 names the last index is 237, Other, reached by 50475 and 50476; 50477 and above
    // give an empty text.
    return countryIndex < kCountries.size() ? std::string(kCountries[countryIndex]) : std::string();
}
