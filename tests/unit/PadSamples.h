/*
 * Provides PAD XML samples as QByteArrays built from raw string literals. Tests therefore get
 * exact bytes, including indentation and line ends, without reading any file. Each sample is an
 * inline function that returns a fresh array, so a test may change its copy without affecting
 * others.
 */
#pragma once

// PAD files written for the tests: a complete 3.11 file and the variants
// that published files come in.
#include <QByteArray>

namespace padsamples {

// Every field a 3.11 file has, filled as an author would; plus an
// extension block of an affiliate program that no profile field takes.
inline QByteArray complete311() {
    // Traits the document carries: it declares UTF-8. Company_WebSite_URL has a newline and
    // indentation around its URL. Support_Phone, the Expire date parts and both additional
    // download URLs are empty elements. Program_Release_Month has a leading zero while
    // Program_Release_Day does not. Program_Category_Class holds an &amp; entity that an XML
    // reader turns into "&". Char_Desc_2000 spans two lines. Nothing in the text may contain the
    // raw literal's closing sequence, or the literal would end early.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<XML_DIZ_INFO>
  <MASTER_PAD_VERSION_INFO>
    <MASTER_PAD_VERSION>3.11</MASTER_PAD_VERSION>
    <MASTER_PAD_EDITOR>Some Editor</MASTER_PAD_EDITOR>
  </MASTER_PAD_VERSION_INFO>
  <Company_Info>
    <Company_Name>Acme Tools</Company_Name>
    <Address_1>12 Main Street</Address_1>
    <Address_2>Suite 4</Address_2>
    <City_Town>Springfield</City_Town>
    <State_Province>Oregon</State_Province>
    <Zip_Postal_Code>97477</Zip_Postal_Code>
    <Country>USA</Country>
    <Company_WebSite_URL>
      http://www.acme.example/
    </Company_WebSite_URL>
    <Contact_Info>
      <Author_First_Name>Ann</Author_First_Name>
      <Author_Last_Name>Author</Author_Last_Name>
      <Author_Email>author@acme.example</Author_Email>
      <Contact_First_Name>Mary Ann</Contact_First_Name>
      <Contact_Last_Name>Smith</Contact_Last_Name>
      <Contact_Email>mary@acme.example</Contact_Email>
    </Contact_Info>
    <Support_Info>
      <Sales_Email>sales@acme.example</Sales_Email>
      <Support_Email>help@acme.example</Support_Email>
      <General_Email>info@acme.example</General_Email>
      <Sales_Phone>+1 555 0100</Sales_Phone>
      <Support_Phone></Support_Phone>
      <General_Phone>+1 555 0199</General_Phone>
      <Fax_Phone>+1 555 0198</Fax_Phone>
    </Support_Info>
  </Company_Info>
  <Program_Info>
    <Program_Name>Widget Pro</Program_Name>
    <Program_Version>2.5.1</Program_Version>
    <Program_Release_Month>07</Program_Release_Month>
    <Program_Release_Day>4</Program_Release_Day>
    <Program_Release_Year>2009</Program_Release_Year>
    <Program_Cost_Dollars>19.95</Program_Cost_Dollars>
    <Program_Cost_Other_Code>EUR</Program_Cost_Other_Code>
    <Program_Cost_Other>15.00</Program_Cost_Other>
    <Program_Type>Shareware</Program_Type>
    <Program_Release_Status>Minor Update</Program_Release_Status>
    <Program_Install_Support>Install and Uninstall</Program_Install_Support>
    <Program_OS_Support>Win2000,WinXP,WinVista,Win7 x32,Win98</Program_OS_Support>
    <Program_Language>English,German</Program_Language>
    <Program_Change_Info>Faster start; new icons.</Program_Change_Info>
    <Program_Specific_Category>Utilities</Program_Specific_Category>
    <Program_Category_Class>Utilities::File &amp; Disk Management</Program_Category_Class>
    <Program_System_Requirements>256 MB RAM</Program_System_Requirements>
    <File_Info>
      <File_Size_Bytes>1048576</File_Size_Bytes>
      <File_Size_K>1024</File_Size_K>
      <File_Size_MB>1.00</File_Size_MB>
    </File_Info>
    <Expire_Info>
      <Has_Expire_Info>Y</Has_Expire_Info>
      <Expire_Count>30</Expire_Count>
      <Expire_Based_On>Days</Expire_Based_On>
      <Expire_Other_Info></Expire_Other_Info>
      <Expire_Month></Expire_Month>
      <Expire_Day></Expire_Day>
      <Expire_Year></Expire_Year>
    </Expire_Info>
  </Program_Info>
  <Program_Descriptions>
    <English>
      <Keywords>widget,tool,files</Keywords>
      <Char_Desc_45>Widgets for every file you keep</Char_Desc_45>
      <Char_Desc_80>Widgets for every file you keep, sorted and found in a second</Char_Desc_80>
      <Char_Desc_250>Widget Pro sorts the files you keep.</Char_Desc_250>
      <Char_Desc_450>Widget Pro sorts the files you keep, and finds them.</Char_Desc_450>
      <Char_Desc_2000>Widget Pro sorts the files you keep.
It finds them again in a second.</Char_Desc_2000>
    </English>
  </Program_Descriptions>
  <Web_Info>
    <Application_URLs>
      <Application_Info_URL>http://www.acme.example/widget.html</Application_Info_URL>
      <Application_Order_URL>http://www.acme.example/buy.html</Application_Order_URL>
      <Application_Screenshot_URL>http://www.acme.example/shot.png</Application_Screenshot_URL>
      <Application_Icon_URL>http://www.acme.example/icon.gif</Application_Icon_URL>
      <Application_XML_File_URL>http://www.acme.example/widget.xml</Application_XML_File_URL>
    </Application_URLs>
    <Download_URLs>
      <Primary_Download_URL>http://www.acme.example/wpro.zip</Primary_Download_URL>
      <Secondary_Download_URL>http://mirror.acme.example/wpro.zip</Secondary_Download_URL>
      <Additional_Download_URL_1></Additional_Download_URL_1>
      <Additional_Download_URL_2></Additional_Download_URL_2>
    </Download_URLs>
  </Web_Info>
  <Permissions>
    <Distribution_Permissions>Free to distribute unchanged.</Distribution_Permissions>
    <EULA>Use at your own risk.</EULA>
  </Permissions>
  <Affiliates>
    <Affiliates_FORM>Y</Affiliates_FORM>
    <Affiliates_VERSION>1.4</Affiliates_VERSION>
    <Affiliates_Shop_Order_Page>http://order.example/123</Affiliates_Shop_Order_Page>
  </Affiliates>
</XML_DIZ_INFO>
)";
}

} // namespace padsamples
